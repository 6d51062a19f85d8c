#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One picture of the editor gallery: a control or layer drawn in each of its states.
    A section registers itself from its own source file with a file-scope GallerySection::Add,
    and vexo1-editor-gallery writes every registered section to OUTDIR/<name>.png. */
struct GallerySection
{
    const char* name;
    juce::Image (*render)();

    static std::vector<GallerySection>& all();

    struct Add
    {
        Add (const char* name, juce::Image (*render)()) { all().push_back ({ name, render }); }
    };
};

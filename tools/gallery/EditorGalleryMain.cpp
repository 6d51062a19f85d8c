// vexo1-editor-gallery: draws every control and layer of the editor in each of its states,
// one PNG per section, without a display.
//
//   vexo1-editor-gallery OUTDIR
//
// Exits non-zero when a section draws nothing or a PNG cannot be written.

#include "GallerySection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

std::vector<GallerySection>& GallerySection::all()
{
    static std::vector<GallerySection> sections;
    return sections;
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vexo1-editor-gallery OUTDIR\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    dir.createDirectory();

    int failures = 0;
    for (const auto& section : GallerySection::all())
    {
        const auto image = section.render();
        const auto out = dir.getChildFile (juce::String (section.name) + ".png");
        out.deleteFile();

        juce::PNGImageFormat png;
        bool written = false;
        if (image.isValid())
            if (auto stream = out.createOutputStream())
                written = png.writeImageToStream (image, *stream);

        if (! written)
        {
            std::cerr << "vexo1-editor-gallery: cannot write " << out.getFullPathName() << "\n";
            ++failures;
            continue;
        }
        std::cout << out.getFullPathName() << "\n";
    }
    return failures == 0 ? 0 : 1;
}

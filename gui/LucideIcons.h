#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Eighteen line icons in the style of the open Lucide set (24 × 24 units, 2-unit round-capped
    strokes, drawn in white), addressed by name or alias without regard to case. Each is parsed
    once into a prototype; recoloured copies are cached per (name as given, colour) and never
    dropped, so a repaint only looks one up and draws it. */
class LucideIcons
{
public:
    /** A new white icon parsed from its SVG text, or null for an unknown name. */
    static std::unique_ptr<juce::Drawable> createLucideIcon (const juce::String& name);

    /** The shared white prototype of the icon named (or aliased), or null. The first call
        parses all eighteen. */
    static const juce::Drawable* getLucideIconPrototype (const juce::String& name);

    /** Draws the icon in the colour, scaled uniformly to fit the area and centred in it.
        False, with nothing drawn, for an empty name, an unknown name or an empty area, so a
        button can fall back to its text. Safe to call from several threads at once. */
    static bool drawLucideIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour);

    /** The number of recoloured copies held: one per distinct (name as given, colour). */
    static size_t getLucideIconCacheSize();

    /** The canonical names, in a fixed order. */
    static juce::StringArray getLucideIconNames();
};

#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where each part of the in-window dialog goes: the card centred on the scrim, its header
    strip with title and tabs, then body, fields, custom component and footnote from the top,
    and the button row at the bottom right. Integer arithmetic from measured sizes only, so the
    geometry can be checked without components. */
class ModalLayout
{
public:
    /** What the card has to hold, already measured at contentWidthFor (width). */
    struct Input
    {
        int width = 0;
        int height = 0;
        int titleHeight = 0;
        int bodyHeight = 0;
        int footnoteHeight = 0;
        int numFields = 0;
        bool hasComponent = false;
        int componentHeight = 0;
        juce::Array<int> tabWidths;
        juce::Array<int> buttonWidths; // from buttonWidthFor
    };

    /** The card: 16 pixels of scrim on each side, at least 120 and at most 560 wide. */
    static int panelWidthFor (int width);
    /** The text column inside the card: 16 pixels in from each side. */
    static int contentWidthFor (int width);
    /** A button's width from its label's rounded width: 64 for short labels, else the label
        plus 24 with the label counted at 136 at most. */
    static int buttonWidthFor (int labelWidth);

    static ModalLayout compute (const Input& input);

    //==============================================================================
    juce::Rectangle<int> panel, header, title;
    bool titleVisible = false;
    juce::Array<juce::Rectangle<int>> tabs;

    bool hasBody = false;
    int bodyAvailable = 0; // room left for the body; the body shows when above 0
    juce::Rectangle<int> body;

    juce::Array<juce::Rectangle<int>> fields;
    juce::Rectangle<int> component;

    bool footnoteVisible = false;
    juce::Rectangle<int> footnote;

    juce::Array<juce::Rectangle<int>> buttons;
};

// vexo1-logo-render: draws the logo's vector source into the PNG that the plug-in embeds.
// Runs on the build machine before the resources are compiled, so the repository holds only
// the drawing, never the pixels.
//
//   vexo1-logo-render SOURCE.svg OUTPUT.png SIZE [--icon]
//
// The picture fills a SIZE x SIZE square, white on a transparent ground. With --icon it is the
// desktop's application icon instead: the mark on a rounded square of the editor's background,
// since a white mark alone would vanish on a light menu. OUTPUT appears whole or not at all;
// the exit code is non-zero when nothing was written.

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    /** The editor's window background, behind the mark in the application icon. */
    const juce::Colour iconBackground { 0xFF070707 };

    juce::Image renderSvg (const juce::File& source, int size, bool asIcon)
    {
        const auto xml = juce::parseXML (source);
        if (xml == nullptr)
            return {};

        const auto drawable = juce::Drawable::createFromSVG (*xml);
        if (drawable == nullptr)
            return {};

        // The SVG's view box maps onto the whole square, so the margins are the drawing's own.
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        auto area = juce::Rectangle<float> ((float) size, (float) size);
        if (asIcon)
        {
            // Corners and margin as a share of the size, so every icon size looks alike.
            g.setColour (iconBackground);
            g.fillRoundedRectangle (area, (float) size * 0.18f);
            area = area.reduced ((float) size * 0.14f);
        }
        drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
        return image;
    }

    bool writePng (const juce::Image& image, const juce::File& target)
    {
        juce::TemporaryFile temp (target);
        {
            auto stream = temp.getFile().createOutputStream();
            if (stream == nullptr || ! juce::PNGImageFormat().writeImageToStream (image, *stream))
                return false;
        }
        return temp.overwriteTargetFileWithTemporary();
    }
}

int main (int argc, char** argv)
{
    const bool asIcon = argc == 5 && juce::String (argv[4]) == "--icon";
    if (argc != 4 && ! asIcon)
    {
        std::cerr << "usage: vexo1-logo-render SOURCE.svg OUTPUT.png SIZE [--icon]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto source = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto target = cwd.getChildFile (juce::String::fromUTF8 (argv[2]));
    const int size = juce::String (argv[3]).getIntValue();

    if (size < 1 || size > 8192)
    {
        std::cerr << "vexo1-logo-render: SIZE must be between 1 and 8192\n";
        return 2;
    }

    const auto image = renderSvg (source, size, asIcon);
    if (! image.isValid())
    {
        std::cerr << "vexo1-logo-render: cannot draw " << source.getFullPathName() << "\n";
        return 1;
    }

    if (! writePng (image, target))
    {
        std::cerr << "vexo1-logo-render: cannot write " << target.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}

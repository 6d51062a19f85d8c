// vexo1-logo-render: draws the logo's vector source into the PNG that the plug-in embeds.
// Runs on the build machine before the resources are compiled, so the repository holds only
// the drawing, never the pixels.
//
//   vexo1-logo-render SOURCE.svg OUTPUT.png SIZE
//
// The picture fills a SIZE x SIZE square, white on a transparent ground. OUTPUT appears whole
// or not at all; the exit code is non-zero when nothing was written.

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    juce::Image renderSvg (const juce::File& source, int size)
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
        drawable->drawWithin (g, juce::Rectangle<float> ((float) size, (float) size),
                              juce::RectanglePlacement::centred, 1.0f);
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
    if (argc != 4)
    {
        std::cerr << "usage: vexo1-logo-render SOURCE.svg OUTPUT.png SIZE\n";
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

    const auto image = renderSvg (source, size);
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

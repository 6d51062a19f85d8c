/*
 * Turns a finished Spectrogram into a labelled picture, either a whole page with title, scales and
 * key, or one panel inside an image the caller supplies. Both entry points work from back to
 * front: a fill in the quietest colour, cells written straight into the pixels, then axes, the
 * amount curve and the frame drawn over them. Cell levels pass from decibels to a 0 to 1 level and
 * on to a colour, and the colour bar uses the same two steps, so it matches the cells. No state is
 * kept between calls. The spectrogram is only read, so its finish() has to run first for the last
 * frames and the unfilled columns to be there.
 */
#include "SpectrogramImage.h"

#include "framework/FrameworkVersion.h"

namespace
{
    const juce::Colour background { 0xff101418 };
    const juce::Colour textColour { 0xffd8dde3 };
    // Alpha 0x40 is about a quarter opaque, so the cells stay visible under grid lines and frame.
    const juce::Colour gridColour { 0x40ffffff };
    const juce::Colour amountColour { 0xff4fd1ff };

    juce::Font labelFont (float height, bool bold = false)
    {
        return FrameworkVersion::makeFont ("JetBrains Mono", height, bold ? juce::Font::bold : juce::Font::plain);
    }

    /** Dark violet through red and orange to pale yellow: quiet stays dark, loud stands out. */
    juce::Colour colourFor (float level)
    {
        struct Stop
        {
            float at;
            juce::uint8 r, g, b;
        };
        static constexpr Stop stops[] = { { 0.0f, 0, 0, 4 }, { 0.25f, 60, 15, 110 }, { 0.5f, 170, 40, 100 }, { 0.75f, 250, 130, 30 }, { 1.0f, 252, 255, 160 } };
        level = juce::jlimit (0.0f, 1.0f, level);

        // Finds the first stop at or above the level and blends from the one before it, which is
        // why the search starts at 1. Level 0.6 falls between 0.5 and 0.75, so t is 0.4 and the
        // colour is (202, 76, 72).
        for (size_t i = 1; i < std::size (stops); ++i)
        {
            if (level <= stops[i].at)
            {
                const auto& a = stops[i - 1];
                const auto& b = stops[i];
                const float t = (level - a.at) / (b.at - a.at);
                const auto mix = [t] (juce::uint8 x, juce::uint8 y) { return (juce::uint8) juce::roundToInt (x + t * (float) (y - x)); };
                return juce::Colour (mix (a.r, b.r), mix (a.g, b.g), mix (a.b, b.b));
            }
        }
        // The clamp above makes every ordinary level return inside the loop; only a NaN, which
        // fails each comparison, gets here.
        return juce::Colour (252, 255, 160);
    }

    // Maps floorDb to 0 and ceilingDb to 1, so -55 dB gives 0.5. The result is not clamped: a cell
    // without frames reads -200 dB and comes out negative, and colourFor limits it.
    float levelOf (float db)
    {
        return (db - SpectrogramImage::floorDb) / (SpectrogramImage::ceilingDb - SpectrogramImage::floorDb);
    }

    juce::String frequencyText (double hz)
    {
        // One decimal is kept only below 10 kHz and off a whole kilohertz: 1500 gives "1.5k", 2000
        // gives "2k", 200 stays "200".
        return hz >= 1000.0 ? juce::String (hz / 1000.0, hz < 10000.0 && std::fmod (hz, 1000.0) != 0.0 ? 1 : 0) + "k"
                            : juce::String ((int) hz);
    }

    /** A tick step of 1, 2 or 5 times a power of ten giving at most about a dozen ticks. */
    double timeStep (double seconds)
    {
        // Steps are tried in rising order, so the first that fits is the finest. For 30 seconds, 1
        // would give 30 intervals and 2 would give 15, so 5 is returned. The loop has no upper
        // bound and relies on a finite length.
        for (double decade = 0.001;; decade *= 10.0)
            for (double m : { 1.0, 2.0, 5.0 })
                if (seconds / (m * decade) <= 12.0)
                    return m * decade;
    }

    void paintCells (juce::Image& image, const Spectrogram& s, juce::Rectangle<int> plot)
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        // The smaller of grid and plot is used in each direction, so a mismatched spectrogram is
        // cropped or leaves the fill showing, and no pixel outside the plot is written. Row 0 goes
        // on the bottom line because image y grows downwards.
        for (int c = 0; c < juce::jmin (s.getColumns(), plot.getWidth()); ++c)
            for (int r = 0; r < juce::jmin (s.getRows(), plot.getHeight()); ++r)
                pixels.setPixelColour (plot.getX() + c, plot.getBottom() - 1 - r, colourFor (levelOf (s.getDecibels (c, r))));
    }

    void paintFrequencyAxis (juce::Graphics& g, const Spectrogram& s, juce::Rectangle<int> plot)
    {
        g.setFont (labelFont (12.0f));
        // Positive, since the spectrogram keeps its highest frequency at 40 Hz or more and its
        // lowest at 20.
        const double span = std::log (s.getHighestFrequency() / s.getLowestFrequency());

        for (double decade = 10.0; decade <= 1.0e6; decade *= 10.0)
        {
            for (double m : { 1.0, 2.0, 5.0 })
            {
                const double hz = m * decade;
                if (hz < s.getLowestFrequency() || hz > s.getHighestFrequency())
                    continue;

                // Same logarithmic law as Spectrogram::getRowFrequency, so lines meet their rows.
                // With a 20 to 24000 Hz range and the full-page plot, 1000 Hz lies 0.552 of the
                // way up, at y = 330.
                const float y = (float) plot.getBottom() - (float) (std::log (hz / s.getLowestFrequency()) / span) * (float) plot.getHeight();
                g.setColour (gridColour);
                g.drawHorizontalLine ((int) y, (float) plot.getX(), (float) plot.getRight());
                g.setColour (textColour);
                g.drawText (frequencyText (hz), plot.getX() - 48, (int) y - 7, 42, 14, juce::Justification::centredRight);
            }
        }

        g.saveState();
        // A quarter turn about the centre of the text box makes the title read upwards along the
        // left edge. The saved state is restored afterwards so that later drawing is not rotated.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 14.0f, (float) plot.getCentreY()));
        g.drawText ("frequency (Hz)", -86, plot.getCentreY() - 8, 200, 16, juce::Justification::centred);
        g.restoreState();
    }

    void paintTimeAxis (juce::Graphics& g, const Spectrogram& s, juce::Rectangle<int> plot)
    {
        const double seconds = (double) s.getTotalSamples() / s.getSampleRate();
        g.setFont (labelFont (12.0f));
        g.setColour (textColour);
        g.drawText ("time (s)", plot.getX(), plot.getBottom() + 22, plot.getWidth(), 16, juce::Justification::centred);

        if (seconds <= 0.0)
            return;

        const double step = timeStep (seconds);
        // Each tick is computed from its index, so rounding errors do not add up, and the small
        // tolerance keeps a tick that falls exactly on the end.
        for (int i = 0; i * step <= seconds + 1.0e-9; ++i)
        {
            const double t = i * step;
            const int x = plot.getX() + juce::roundToInt (t / seconds * plot.getWidth());
            g.setColour (gridColour);
            // A tick at the full length maps to getRight(), one pixel past the plot, so its line
            // is pulled back inside.
            g.drawVerticalLine (juce::jmin (x, plot.getRight() - 1), (float) plot.getY(), (float) plot.getBottom());
            g.setColour (textColour);
            g.drawText (juce::String (t, step < 1.0 ? (step < 0.1 ? 3 : 1) : 0), x - 30, plot.getBottom() + 4, 60, 14, juce::Justification::centred);
        }
    }

    void paintAmountCurve (juce::Graphics& g, const Spectrogram& s, juce::Rectangle<int> plot)
    {
        juce::Path curve;
        bool started = false;

        for (int c = 0; c < juce::jmin (s.getColumns(), plot.getWidth()); ++c)
        {
            const float amount = s.getAmount (c);
            // Negative means no amount is known for the column. Skipping it delays the start of
            // the curve, or joins the points on either side with a straight line.
            if (amount < 0.0f)
                continue;

            const auto point = juce::Point<float> ((float) (plot.getX() + c) + 0.5f, (float) plot.getBottom() - amount * (float) (plot.getHeight() - 1));
            if (started)
                curve.lineTo (point);
            else
                curve.startNewSubPath (point);
            started = true;
        }

        // A wider dark stroke goes first as an outline, so the curve stands out against bright
        // cells.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (curve, juce::PathStrokeType (4.0f));
        g.setColour (amountColour);
        g.strokePath (curve, juce::PathStrokeType (2.0f));

        // The amount's own scale on the right edge of the plot.
        g.setFont (labelFont (12.0f));
        for (float a : { 0.0f, 0.5f, 1.0f })
        {
            const int y = plot.getBottom() - juce::roundToInt (a * (float) (plot.getHeight() - 1));
            g.drawText (juce::String (a, 1), plot.getRight() + 4, y - 7, 30, 14, juce::Justification::centredLeft);
        }
    }

    void paintColourBar (juce::Graphics& g, juce::Rectangle<int> plot)
    {
        // The 40 pixel offset clears the amount scale, which takes up 4 to 34 pixels right of the
        // plot.
        const juce::Rectangle<int> bar (plot.getRight() + 40, plot.getY(), 14, plot.getHeight());
        for (int y = 0; y < bar.getHeight(); ++y)
        {
            g.setColour (colourFor (1.0f - (float) y / (float) (bar.getHeight() - 1)));
            g.fillRect (bar.getX(), bar.getY() + y, bar.getWidth(), 1);
        }

        g.setColour (textColour);
        g.setFont (labelFont (11.0f));
        // Labels run down from 0 in steps of 20 and end at -100, as the next step would pass the
        // floor of -110.
        for (float db = SpectrogramImage::ceilingDb; db >= SpectrogramImage::floorDb; db -= 20.0f)
        {
            const int y = bar.getBottom() - juce::roundToInt (levelOf (db) * (float) (bar.getHeight() - 1));
            g.drawText (juce::String ((int) db), bar.getRight() + 3, y - 7, 36, 14, juce::Justification::centredLeft);
        }
        g.drawText ("dB", bar.getX() - 4, bar.getY() - 18, 30, 14, juce::Justification::centredLeft);
    }

    void paintLegend (juce::Graphics& g, juce::Rectangle<int> plot, const juce::String& title, const juce::String& settings)
    {
        g.setColour (textColour);
        g.setFont (labelFont (15.0f, true));
        // The 140 pixels held back keep long titles and settings off the key, which starts 130
        // pixels before the plot's right edge.
        g.drawText (title, plot.getX(), 8, plot.getWidth() - 140, 18, juce::Justification::centredLeft);
        g.setFont (labelFont (12.0f));
        g.drawText (settings, plot.getX(), 28, plot.getWidth() - 140, 16, juce::Justification::centredLeft);

        // Key: the curve is the amount, the colours are levels.
        const int keyX = plot.getRight() - 130;
        g.setColour (amountColour);
        g.fillRect (keyX, 16, 24, 3);
        g.setColour (textColour);
        g.drawText ("amount 0..1", keyX + 30, 10, 110, 14, juce::Justification::centredLeft);
        g.drawText ("colour: level", keyX + 30, 28, 110, 14, juce::Justification::centredLeft);
    }
}

juce::Rectangle<int> SpectrogramImage::getPlotArea()
{
    // Margins are 64 left, 110 right, 52 top and 46 bottom, leaving 1106 by 622 pixels. The label
    // offsets in the paint functions depend on them, as does a caller sizing its spectrogram to
    // one cell per pixel.
    return { 64, 52, width - 64 - 110, height - 52 - 46 };
}

juce::Image SpectrogramImage::paint (const Spectrogram& spectrogram, const juce::String& title, const juce::String& settings)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    const auto plot = getPlotArea();

    {
        // This context lives in its own scope so that it is gone before paintCells opens the
        // pixels directly.
        juce::Graphics g (image);
        g.fillAll (background);
        g.setColour (colourFor (0.0f));
        g.fillRect (plot);
    }

    if (spectrogram.getTotalSamples() > 0)
        paintCells (image, spectrogram, plot);

    juce::Graphics g (image);
    paintFrequencyAxis (g, spectrogram, plot);
    paintTimeAxis (g, spectrogram, plot);
    paintAmountCurve (g, spectrogram, plot);
    paintColourBar (g, plot);
    paintLegend (g, plot, title, settings);
    g.setColour (gridColour);
    g.drawRect (plot);
    return image;
}

// Leaves everything outside the plot and its labels untouched, so several panels can share an
// image. The caller must leave room around plot: 40 pixels on the left for frequencies, 34 on the
// right for the amount scale and 17 below for times.
void SpectrogramImage::paintPanel (juce::Image& image, const Spectrogram& s, juce::Rectangle<int> plot)
{
    {
        juce::Graphics g (image);
        g.setColour (colourFor (0.0f));
        g.fillRect (plot);
    }
    if (s.getTotalSamples() > 0)
        paintCells (image, s, plot);

    juce::Graphics g (image);
    g.setFont (labelFont (11.0f));
    const double span = std::log (s.getHighestFrequency() / s.getLowestFrequency());
    for (double hz : { 100.0, 1000.0, 10000.0 })
    {
        if (hz < s.getLowestFrequency() || hz > s.getHighestFrequency())
            continue;
        const int y = plot.getBottom() - juce::roundToInt (std::log (hz / s.getLowestFrequency()) / span * plot.getHeight());
        g.setColour (gridColour);
        g.drawHorizontalLine (y, (float) plot.getX(), (float) plot.getRight());
        g.setColour (textColour);
        g.drawText (frequencyText (hz), plot.getX() - 40, y - 7, 36, 14, juce::Justification::centredRight);
    }

    const double seconds = (double) s.getTotalSamples() / s.getSampleRate();
    if (seconds > 0.0)
    {
        // Doubling the length picks a coarser step: 30 seconds is looked up as 60, giving 5 and
        // seven ticks from 0 to 30.
        const double step = timeStep (seconds * 2.0); // about six ticks: the panel is narrow
        for (int i = 0; i * step <= seconds + 1.0e-9; ++i)
        {
            const int x = plot.getX() + juce::roundToInt (i * step / seconds * plot.getWidth());
            g.setColour (gridColour);
            g.drawVerticalLine (juce::jmin (x, plot.getRight() - 1), (float) plot.getY(), (float) plot.getBottom());
            g.setColour (textColour);
            // The first label carries the unit, as a panel has no axis title.
            g.drawText (juce::String (i * step, step < 1.0 ? 1 : 0) + (i == 0 ? " s" : ""), x - 30, plot.getBottom() + 3, 60, 14,
                        juce::Justification::centred);
        }
    }

    paintAmountCurve (g, s, plot);
    g.setColour (gridColour);
    g.drawRect (plot);
}

juce::Font SpectrogramImage::getLabelFont (float textHeight, bool isBold)
{
    return labelFont (textHeight, isBold);
}

bool SpectrogramImage::writePng (const juce::Image& image, juce::OutputStream& stream)
{
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}

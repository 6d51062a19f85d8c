/*
 * Renders one source once per factory preset and draws the results as a single PNG of labelled
 * spectrogram panels. run() builds a renderer per preset, opens the output, lets a small pool of
 * threads work through the renderers, and joins them before it reads a result. Reports and
 * analyses then become panels, which paint() places with getPanelArea() and getPlotArea(). The
 * same plot area sets the size of each analysis beforehand, so layout and analysis must stay in
 * step. The sheet gets its final name only in commit(), so an earlier return leaves the target as
 * it was.
 */
#include "PresetSheet.h"

#include "DemoLoop.h"
#include "engine/FactoryPresets.h"
#include "PendingFile.h"
#include "ProductInfo.h"
#include "Spectrogram.h"
#include "SpectrogramImage.h"

#include <cmath>
#include <thread>

namespace
{
    const juce::Colour background { 0xff101418 };
    const juce::Colour textColour { 0xffd8dde3 };
    const juce::Colour dimText { 0xff8a949e };

    // One decimal and the unit: -14.23 becomes "-14.2 LUFS". Any value that is not finite is shown
    // as "-inf", which is how the meter reports silence.
    juce::String figure (double value, const char* unit)
    {
        return (std::isfinite (value) ? juce::String (value, 1) : juce::String ("-inf")) + " " + unit;
    }
}

PresetSheet::PresetSheet (const RenderOptions& o) : options (o)
{
    // A file with no amount of its own gets a ramp over its whole length: a constant amount
    // of zero would show eight copies of the input.
    if (options.amountSource == RenderOptions::AmountSource::fromState && options.input.isNotEmpty() && options.stateIn.isEmpty())
    {
        options.amountSource = RenderOptions::AmountSource::ramp;
        options.ramp = "0:1";
    }
}

juce::Rectangle<int> PresetSheet::getPanelArea (int index)
{
    // Panels fill the sheet row by row below the header: with 4 columns, index 5 is the second
    // panel of the second row. The integer division can leave a few pixels unused at the right
    // edge.
    const int panelWidth = width / columns;
    return { (index % columns) * panelWidth, headerHeight + (index / columns) * panelHeight, panelWidth, panelHeight };
}

juce::Rectangle<int> PresetSheet::getPlotArea (juce::Rectangle<int> panel)
{
    // The 52 pixels at the top hold the two lines of text that paint() draws at offsets 8 and 28,
    // the lower one ending at 44.
    return panel.withTrimmedLeft (56).withTrimmedRight (44).withTrimmedTop (52).withTrimmedBottom (30);
}

std::optional<Renderer::Failure> PresetSheet::run (const std::atomic<bool>& interrupted)
{
    const int count = (int) std::size (FactoryPresets::presets);
    // All panels have the same size, so the plot of the first one serves for every analysis.
    const auto plot = getPlotArea (getPanelArea (0));

    std::vector<std::unique_ptr<Renderer>> renderers;
    std::vector<std::optional<Renderer::Failure>> failures ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        // Each renderer gets its own copy of the options, differing only in the preset, and is
        // kept quiet.
        auto single = options;
        single.preset = i;
        single.quiet = true;
        renderers.push_back (std::make_unique<Renderer> (single));
        renderers.back()->analysisColumns = plot.getWidth();
        renderers.back()->analysisRows = plot.getHeight();
        renderers.back()->measureLoudness = true;
    }

    // Open the sheet first, so a bad path fails before eight renders; never over the input.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (options.sheet);
    // Has to be tested before the renders and the commit, since renaming over the input would
    // replace it. The test goes by device and inode, so a link to the input is caught as well.
    if (options.input.isNotEmpty() && PendingFile::isSameFile (target, juce::File::getCurrentWorkingDirectory().getChildFile (options.input)))
        return Renderer::Failure { "cannot write " + options.sheet + ": it is the input file " + options.input };
    PendingFile sheetFile (target);
    if (! sheetFile.isOpen())
        return Renderer::Failure { sheetFile.error() };

    // The shared counter gives each index to exactly one thread, whichever is free next. A thread
    // touches only the renderer and the failure slot of its index, and neither vector changes size
    // meanwhile, so no lock is needed.
    std::atomic<int> next { 0 };
    const auto worker = [&] {
        for (int i = next++; i < count; i = next++)
            failures[(size_t) i] = renderers[(size_t) i]->run (interrupted);
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: three jobs start two threads, and one
    // job starts none.
    for (int t = 1; t < juce::jmin (count, options.getJobCount()); ++t)
        pool.emplace_back (worker);
    worker();
    // The worker lambda refers to locals of this function, and the results are complete only after
    // the last join.
    for (auto& t : pool)
        t.join();

    // Reports the first failure in preset order, not the earliest in time. Returning here drops
    // the temporary file with sheetFile.
    for (const auto& f : failures)
        if (f.has_value())
            return f;

    std::vector<Panel> panels;
    for (int i = 0; i < count; ++i)
    {
        const auto& r = renderers[(size_t) i]->getReport();
        const auto& preset = FactoryPresets::presets[i];
        juce::String figures;
        // Without a loudness report the panel keeps its title and gets an empty line of figures.
        if (r.loudness.has_value())
            figures = figure (r.loudness->integratedLufs, "LUFS") + "   true peak " + figure (r.loudness->truePeakDb, "dBTP");
        panels.push_back ({ juce::String (i + 1) + "  " + preset.name + "  " + r.settings["mode"].toString() + " | "
                                + r.settings["field"].toString() + " | " + r.settings["range"].toString(),
                            figures, renderers[(size_t) i]->getAnalysis() });
    }

    // The renders share all options but the preset, so the first report can describe the amount
    // for the whole sheet.
    const auto& first = renderers.front()->getReport();
    juce::String amount = first.settings.hasProperty ("ramp")         ? "ramp " + first.settings["ramp"].toString()
                          : first.settings.hasProperty ("automation") ? "automation " + first.settings["automation"].toString()
                                                                      : "amount " + first.settings["amount"].toString();
    // A tempo given by the user wins, the demo falls back to its own 124 BPM, and an input file
    // without one gets 0, which leaves the tempo out of the subtitle.
    const double bpm = options.bpm > 0.0 ? options.bpm : options.input.isEmpty() ? DemoLoop::bpm
                                                                                 : 0.0;
    const auto tempo = bpm > 0.0 ? " at " + juce::String (bpm) + " BPM" : juce::String();
    const auto source = options.input.isEmpty() ? juce::String ("built-in demo") : juce::File (options.input).getFileName();
    const auto image = paint (panels, juce::String (ProductInfo::productName) + " " + ProductInfo::versionText + ": the eight presets on " + source,
                              amount + tempo
                                  + "   |   line: amount 0..1   colour: level " + juce::String ((int) SpectrogramImage::floorDb)
                                  + "..0 dB   |   loudness integrated (ITU-R BS.1770-4)");

    // The stream is only borrowed here and stays with sheetFile, so commit() can flush it, check
    // it and close it before the rename.
    if (! SpectrogramImage::writePng (image, *sheetFile.getStream()))
        return Renderer::Failure { "cannot write " + options.sheet + ": PNG encoding failed" };
    if (! sheetFile.commit())
        return Renderer::Failure { sheetFile.error() };

    if (! options.quiet)
        std::fputs (("vexo1-render: wrote " + options.sheet + "\n").toRawUTF8(), stderr);
    return {};
}

juce::Image PresetSheet::paint (const std::vector<Panel>& panels, const juce::String& title, const juce::String& subtitle)
{
    // Rounds up, so a last row that is only partly filled still gets its height: 8 panels in 3
    // columns need (8 + 2) / 3 = 3 rows.
    const int rows = ((int) panels.size() + columns - 1) / columns;
    juce::Image image (juce::Image::RGB, width, headerHeight + rows * panelHeight, true, juce::SoftwareImageType());
    {
        // The inner scope ends this graphics context before paintPanel() works on the image
        // itself; the loop below opens a new one for the text only after that call.
        juce::Graphics g (image);
        g.fillAll (background);
        g.setColour (textColour);
        g.setFont (SpectrogramImage::getLabelFont (17.0f, true));
        g.drawText (title, 20, 10, width - 40, 22, juce::Justification::centredLeft);
        g.setFont (SpectrogramImage::getLabelFont (12.0f));
        g.setColour (dimText);
        g.drawText (subtitle, 20, 36, width - 40, 16, juce::Justification::centredLeft);
    }

    for (size_t i = 0; i < panels.size(); ++i)
    {
        const auto area = getPanelArea ((int) i);
        const auto plot = getPlotArea (area);
        // A panel without an analysis keeps the plain background in its plot, and its labels are
        // still drawn.
        if (panels[i].spectrogram != nullptr)
            SpectrogramImage::paintPanel (image, *panels[i].spectrogram, plot);

        juce::Graphics g (image);
        g.setColour (textColour);
        g.setFont (SpectrogramImage::getLabelFont (15.0f, true));
        g.drawText (panels[i].title, plot.getX(), area.getY() + 8, plot.getWidth(), 18, juce::Justification::centredLeft);
        g.setFont (SpectrogramImage::getLabelFont (13.0f));
        g.drawText (panels[i].figures, plot.getX(), area.getY() + 28, plot.getWidth(), 16, juce::Justification::centredLeft);
    }
    return image;
}

#include "PluginHeader.h"

#include "ProductInfo.h"
#include "VisualText.h"
#include "gui/CustomLookAndFeel.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
    const juce::Colour kUpdateRed { 0xFFD32F2F };

    constexpr float titleToLinkGap = 6.0f;
    constexpr float logoToTextGap = 8.0f;
    constexpr float dotSize = 3.0f;
    constexpr float dotAfterLink = 8.0f;
    constexpr float dotHitSize = 16.0f;

    juce::Image loadEmbeddedLogo()
    {
        return juce::ImageCache::getFromMemory (BinaryData::Vexo1Logo_png, BinaryData::Vexo1Logo_pngSize);
    }
}

bool PluginHeader::PointerState::operator== (const PointerState& other) const noexcept
{
    return linkHovered == other.linkHovered && linkPressed == other.linkPressed
           && menuHovered == other.menuHovered && menuPressed == other.menuPressed
           && updateHovered == other.updateHovered && updatePressed == other.updatePressed;
}

//==============================================================================
PluginHeader::PluginHeader (MillisecondClock clockToUse) : PluginHeader (juce::Image(), std::move (clockToUse))
{
    // The embedded mark is taken from the image cache only while the small copy that is drawn
    // is made, never held: a held entry keeps the cache's timer waking the process every two
    // seconds for as long as the editor is open, and keeps 9 MB of pixels for a 36-pixel mark.
    logoIsEmbedded = true;
}

PluginHeader::PluginHeader (juce::Image logoImage, MillisecondClock clockToUse)
    : logo (std::move (logoImage)),
      titleText (ProductInfo::productName),
      // The address and the version come from the build settings, so nothing here spells them.
      versionText (ProductInfo::versionText),
      linkUrl (ProductInfo::vendorSite),
      titleFont (CustomLookAndFeel::makeMonoFont (32.0f, true)),
      smallFont (CustomLookAndFeel::makeMonoFont (10.0f, false)),
      clock (std::move (clockToUse))
{
    linkText = linkUrl.getDomain();
    linkTooltip = "Open " + linkText + ".";

    // Fonts and texts never change: measure their ink once.
    titleInkSize = measureVisualText (titleFont, titleText);
    linkInkSize = measureVisualText (smallFont, linkText);
}

//==============================================================================
void PluginHeader::setUpdateAvailable (bool available)
{
    if (available == updateAvailable)
        return;

    updateAvailable = available;
    updateDotVisible = available;

    if (available)
    {
        if (isShowing() && isEnabled())
            startPhase();
        else
            stopTimer();
    }
    else
    {
        pointer.updateHovered = false;
        pointer.updatePressed = false;
        stopTimer();
    }

    repaint();
}

juce::Rectangle<float> PluginHeader::getUpdateDotHitBounds() const
{
    return dotHitBounds (computeLayout());
}

//==============================================================================
PluginHeader::Layout PluginHeader::computeLayout() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto bounds = getLocalBounds().toFloat();

    const auto& title = titleInkSize;
    const auto lw = juce::jmax (0.0f, linkInkSize.getWidth());
    const auto lh = linkInkSize.getHeight();

    Layout layout;
    // Title, gap and link are centred vertically as one block.
    layout.top = (h - (title.getHeight() + lh + titleToLinkGap)) / 2.0f;
    layout.textX = hasLogo() && h > 0.0f ? h + logoToTextGap : 0.0f;
    layout.linkY = layout.top + title.getHeight() + titleToLinkGap;

    layout.titleInk = { layout.textX, layout.top, title.getWidth(), title.getHeight() };
    layout.linkInk = { layout.textX, layout.linkY, lw, lh };

    if (hasLogo())
        layout.logoSquare = { 0.0f, 0.0f, juce::jmin (w, h), h };

    layout.linkBox = juce::Rectangle<float> (layout.textX - 6.0f, layout.linkY - 2.0f, lw + 12.0f, lh + 4.0f)
                         .getIntersection (bounds);

    if (updateAvailable)
    {
        const auto dotX = layout.textX + lw + dotAfterLink;
        if (dotX + dotSize <= w)
            layout.dot = { dotX, layout.linkY + (lh - dotSize) / 2.0f, dotSize, dotSize };
    }

    return layout;
}

juce::Rectangle<float> PluginHeader::dotHitBounds (const Layout& layout) const
{
    if (layout.dot.isEmpty())
        return {};

    auto hit = juce::Rectangle<float> (dotHitSize, dotHitSize).withCentre (layout.dot.getCentre());

    // Never over the link text: the left edge moves right, the right edge stays.
    const auto minLeft = layout.linkInk.getRight() + 2.0f;
    if (hit.getX() < minLeft)
        hit.setLeft (minLeft);

    return hit.getIntersection (getLocalBounds().toFloat());
}

//==============================================================================
void PluginHeader::paint (juce::Graphics& g)
{
    const auto layout = computeLayout();
    const bool enabled = isEnabled();

    if (hasLogo())
        paintLogo (g, enabled);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (enabled ? 0xE6 : 0x4C)));
    drawVisualText (g, titleFont, titleText, layout.textX, layout.top);

    const auto linkAlpha = ! enabled ? 0x47 : pointer.linkPressed ? 0xFA
                                          : pointer.linkHovered   ? 0xEB
                                                                  : 0xDB;
    const auto linkColour = Theme::editorPalette().accent.withAlpha ((juce::uint8) linkAlpha);
    g.setColour (linkColour);
    drawVisualText (g, smallFont, linkText, layout.textX, layout.linkY);

    if (! layout.dot.isEmpty() && updateDotVisible)
    {
        g.setColour (enabled ? kUpdateRed : kUpdateRed.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (layout.dot);
    }

    if (enabled && (pointer.linkHovered || pointer.linkPressed))
    {
        const auto& ink = layout.linkInk;
        g.setColour (linkColour);
        g.drawLine (ink.getX(), ink.getBottom(), ink.getRight(), ink.getBottom(), pointer.linkPressed ? 1.5f : 1.0f);
    }
}

void PluginHeader::paintLogo (juce::Graphics& g, bool enabled)
{
    const auto h = (float) getHeight();
    const auto side = pointer.menuPressed ? h * 0.985f : h; // a small press-in
    const auto offset = (h - side) / 2.0f;
    const juce::Rectangle<float> square (offset, offset, side, side);

    const auto pixels = h * g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& image = reducedLogo (juce::roundToInt (pixels));
    if (! image.isValid())
        return;

    const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                               .getTransformToFit (image.getBounds().toFloat(), square);

    juce::Graphics::ScopedSaveState saved (g);

    if (! enabled)
        g.setOpacity (0.4f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, placement);

    if (pointer.menuHovered || pointer.menuPressed)
    {
        // Tint only the mark itself, not the transparent ground around it.
        g.reduceClipRegion (image, placement);
        g.setColour (Theme::editorPalette().accent.withAlpha ((juce::uint8) (pointer.menuPressed ? 0x33 : 0x26)));
        g.fillRect (square);
    }
}

const juce::Image& PluginHeader::reducedLogo (int side)
{
    if (side == logoReducedSide && logoReduced.isValid())
        return logoReduced;

    // The renderer's resampling reads only the few source pixels around each sample, so a
    // 1500-pixel mark drawn at 36 would come out jagged. Halving step by step averages every
    // pixel; the last reduction, by less than two, is left to the drawing.
    auto image = logoIsEmbedded ? loadEmbeddedLogo() : logo;
    while (juce::jmax (image.getWidth(), image.getHeight()) / 2 >= juce::jmax (1, side))
        image = image.rescaled (juce::jmax (1, image.getWidth() / 2), juce::jmax (1, image.getHeight() / 2),
                                juce::Graphics::highResamplingQuality);

    logoReduced = image;
    logoReducedSide = side;
    return logoReduced;
}

void PluginHeader::resized()
{
    // The editor sets the bounds; the layout is derived from them whenever it is needed.
}

//==============================================================================
void PluginHeader::mouseMove (const juce::MouseEvent& e)
{
    const auto layout = computeLayout();
    const auto pos = e.position;

    PointerState next;
    juce::String tooltip;

    // A disabled header offers nothing to click, so nothing lights up under the pointer either
    // (the framework still sends moves to disabled components).
    const bool enabled = isEnabled();

    if (enabled && updateAvailable && dotHitBounds (layout).contains (pos))
    {
        tooltip = "An update is ready.";
        next.updateHovered = true;
    }
    else if (enabled && layout.linkBox.contains (pos))
    {
        tooltip = linkTooltip;
        next.linkHovered = true;
        next.menuHovered = layout.logoSquare.contains (pos);
    }
    else if (enabled && layout.logoSquare.contains (pos))
    {
        tooltip = "Open the menu.";
        next.menuHovered = true;
    }

    setTooltip (tooltip);

    // A press survives only while its zone stays hovered with the left button down.
    const bool leftDown = e.mods.isLeftButtonDown();
    next.linkPressed = pointer.linkPressed && next.linkHovered && leftDown;
    next.menuPressed = pointer.menuPressed && next.menuHovered && leftDown;
    next.updatePressed = pointer.updatePressed && next.updateHovered && leftDown;

    setPointerState (next);
}

void PluginHeader::mouseExit (const juce::MouseEvent&)
{
    clearPointerState();
    setTooltip ({});
}

void PluginHeader::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;

    const auto layout = computeLayout();
    const auto pos = e.position;

    auto next = pointer;
    next.linkPressed = next.menuPressed = next.updatePressed = false;

    if (updateAvailable && dotHitBounds (layout).contains (pos))
        next.updatePressed = true;
    else if (layout.linkBox.contains (pos))
        next.linkPressed = true;
    else
        next.menuPressed = layout.logoSquare.contains (pos);

    setPointerState (next);
}

void PluginHeader::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    enum class Action
    {
        none,
        update,
        link,
        menu
    };
    auto action = Action::none;

    // A click is a press and a release in the same zone without a drag in between.
    if (! e.mouseWasDraggedSinceMouseDown())
    {
        const auto layout = computeLayout();
        const auto pos = e.position;

        if (pointer.updatePressed && updateAvailable && dotHitBounds (layout).contains (pos))
            action = Action::update;
        else if (pointer.linkPressed && layout.linkBox.contains (pos))
            action = Action::link;
        else if (pointer.menuPressed && layout.logoSquare.contains (pos))
            action = Action::menu;
    }

    auto next = pointer;
    next.linkPressed = next.menuPressed = next.updatePressed = false;
    setPointerState (next);

    // Last, and through copies: the owner may delete the header from its callback.
    switch (action)
    {
        case Action::update:
            if (auto callback = onUpdateClicked)
                callback();
            break;

        case Action::link:
            linkUrl.launchInDefaultBrowser();
            break;

        case Action::menu:
            if (auto callback = onMenuClicked)
                callback();
            break;

        case Action::none:
            break;
    }
}

juce::MouseCursor PluginHeader::getMouseCursor()
{
    if (pointer.linkHovered || pointer.menuHovered || pointer.updateHovered)
        return juce::MouseCursor::PointingHandCursor;

    return juce::MouseCursor::NormalCursor;
}

//==============================================================================
void PluginHeader::visibilityChanged()
{
    if (isShowing())
    {
        if (updateAvailable && isEnabled())
            startBlinking();
    }
    else
    {
        clearPointerState();
        stopBlinking();
    }
}

void PluginHeader::enablementChanged()
{
    if (isEnabled())
    {
        if (updateAvailable && isShowing())
            startBlinking();
    }
    else
    {
        // A disabled header keeps the dot in its current phase, drawn translucent.
        clearPointerState();
        stopTimer();
    }
}

void PluginHeader::timerCallback()
{
    if (updateAvailable && isShowing() && isEnabled())
    {
        // Each phase is measured on the clock: the framework's timer thread counts a new timer
        // down from its own last wake-up, so a tick can come up to 100 ms early. Wait out the
        // rest of the phase.
        const double waitedMs = millisecondsOn (clock) - phaseStartedMs;
        if (waitedMs < (double) blinkPeriodMs)
        {
            startTimer (juce::jmax (1, (int) std::ceil ((double) blinkPeriodMs - waitedMs)));
            return;
        }

        updateDotVisible = ! updateDotVisible;
        startPhase();
        repaint();
    }
    else if (! isShowing())
    {
        stopBlinking();
    }
    else
    {
        stopTimer();
    }
}

void PluginHeader::startPhase()
{
    phaseStartedMs = millisecondsOn (clock);
    startTimer (blinkPeriodMs);
}

void PluginHeader::startBlinking()
{
    if (! isTimerRunning())
        startPhase();
}

void PluginHeader::stopBlinking()
{
    stopTimer();

    // A header can be shown again without being told (its window or a parent comes back), and
    // then nothing restarts the blinking: leave the dot lit so the update is not lost from view.
    if (updateAvailable && ! updateDotVisible)
    {
        updateDotVisible = true;
        repaint();
    }
}

//==============================================================================
void PluginHeader::setPointerState (const PointerState& next)
{
    if (next == pointer)
        return;

    pointer = next;
    repaint();
}

void PluginHeader::clearPointerState()
{
    setPointerState ({});
}

//==============================================================================
void PluginHeader::collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const
{
    const auto layout = computeLayout();
    const auto h = getHeight();

    if (hasLogo() && h > 0)
        rects.add ({ 0, 0, h, h });

    rects.add (layout.titleInk.toNearestInt());
    rects.add (layout.linkInk.toNearestInt());

    if (updateAvailable && updateDotVisible)
    {
        const auto hit = dotHitBounds (layout);
        if (! hit.isEmpty())
            rects.add (hit.toNearestInt());
    }
}

#include "HoverHelpController.h"

#include <cmath>

HoverHelpController::HoverHelpController (HoverHelpPanel& panelToDrive, juce::Component& componentToWatch, MillisecondClock clockToUse)
    : panel (panelToDrive),
      owner (componentToWatch),
      clock (std::move (clockToUse))
{
}

double HoverHelpController::now() const
{
    return millisecondsOn (clock);
}

HoverHelpController::~HoverHelpController()
{
    detach();
}

void HoverHelpController::attach()
{
    if (attached)
        return;

    // Nested: the events of every child, grandchild and later child reach us too.
    owner.addMouseListener (this, true);
    attached = true;
}

void HoverHelpController::detach()
{
    if (attached)
        owner.removeMouseListener (this);

    attached = false;
    clear();
}

void HoverHelpController::setHoverHelpEnabled (bool shouldBeEnabled)
{
    hoverHelpEnabled = shouldBeEnabled;
    if (! hoverHelpEnabled)
        clear();
}

void HoverHelpController::setSuspended (bool shouldBeSuspended)
{
    if (suspended == shouldBeSuspended)
        return;

    suspended = shouldBeSuspended;
    if (suspended)
        clear();
}

void HoverHelpController::clear()
{
    stopTimer();
    currentKey.clear();
    pendingTitle.clear();
    pendingText.clear();
    lastPosition = { -1, -1 };
    panel.setVisible (false);
}

juce::String HoverHelpController::findTooltip (juce::Component* component) const
{
    // The nearest component with a help text, from the one under the pointer up to the owner;
    // the windows around the owner are not ours to describe.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
        {
            auto tip = client->getTooltip();
            if (tip.isNotEmpty())
                return tip;
        }

        if (c == &owner)
            break;
    }
    return {};
}

void HoverHelpController::mouseMove (const juce::MouseEvent& e)
{
    if (! hoverHelpEnabled || suspended)
    {
        clear();
        return;
    }

    const auto p = e.getScreenPosition();

    // Fake moves repeat the last position: they change nothing while help is pending or shown.
    if (p == lastPosition && currentKey.isNotEmpty())
        return;
    lastPosition = p;

    const auto tip = findTooltip (e.eventComponent);
    const auto key = "|" + tip;
    pendingPosition = p;

    if (key != currentKey)
    {
        currentKey = key;
        pendingTitle.clear();
        pendingText = tip;
        panel.setVisible (false);
        pendingSinceMs = now();
        startTimer (restDelayMs);
    }
    else if (panel.isVisible())
    {
        panel.moveTo (p);
    }
}

void HoverHelpController::mouseExit (const juce::MouseEvent& e)
{
    if (suspended)
        return;

    // Passing from one of the editor's components to another (a knob's face to its frame) is
    // no exit: the move that follows keeps the help or swaps it. Only leaving the editor, or
    // something outside it (a menu, another window) taking the pointer, clears it.
    auto* now = e.source.getComponentUnderMouse();
    if (now != nullptr && (now == &owner || owner.isParentOf (now)))
        return;

    clear();
}

void HoverHelpController::mouseDrag (const juce::MouseEvent&)
{
    // Dragging a control hides its help.
    if (! suspended)
        clear();
}

void HoverHelpController::timerCallback()
{
    // The rest is measured on the clock: the framework's timer thread counts a new timer down
    // from its own last wake-up, so the first call can come up to 100 ms early. Wait out the
    // rest of the delay.
    const double waitedMs = now() - pendingSinceMs;
    if (currentKey.isNotEmpty() && waitedMs < (double) restDelayMs)
    {
        startTimer (juce::jmax (1, (int) std::ceil ((double) restDelayMs - waitedMs)));
        return;
    }

    stopTimer();

    if (! hoverHelpEnabled || suspended || currentKey.isEmpty())
        return;

    const auto title = HoverHelpPanel::withTrailingDot (pendingTitle);
    const auto body = HoverHelpPanel::withTrailingDot (pendingText);

    if (title.isEmpty() && body.isEmpty())
    {
        panel.setVisible (false);
        return;
    }

    panel.setContent (title, body);
    panel.moveTo (pendingPosition);
    panel.setVisible (true);
}

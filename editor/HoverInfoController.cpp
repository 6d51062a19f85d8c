#include "HoverInfoController.h"

#include <cmath>

HoverInfoController::HoverInfoController (HoverInfoPanel& panelToDrive, juce::Component& componentToWatch, Clock clockToUse)
    : panel (panelToDrive),
      owner (componentToWatch),
      clock (std::move (clockToUse))
{
}

double HoverInfoController::now() const
{
    return clock != nullptr ? clock() : juce::Time::getMillisecondCounterHiRes();
}

HoverInfoController::~HoverInfoController()
{
    detach();
}

void HoverInfoController::attach()
{
    if (attached)
        return;

    // Nested: the events of every child, grandchild and later child reach us too.
    owner.addMouseListener (this, true);
    attached = true;
}

void HoverInfoController::detach()
{
    if (attached)
        owner.removeMouseListener (this);

    attached = false;
    clear();
}

void HoverInfoController::setTooltipsEnabled (bool shouldBeEnabled)
{
    tooltipsEnabled = shouldBeEnabled;
    if (! tooltipsEnabled)
        clear();
}

void HoverInfoController::setSuspended (bool shouldBeSuspended)
{
    if (suspended == shouldBeSuspended)
        return;

    suspended = shouldBeSuspended;
    if (suspended)
        clear();
}

void HoverInfoController::clear()
{
    stopTimer();
    currentKey.clear();
    pendingTitle.clear();
    pendingText.clear();
    lastPosition = { -1, -1 };
    panel.setVisible (false);
}

juce::String HoverInfoController::findTooltip (juce::Component* component) const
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

void HoverInfoController::mouseMove (const juce::MouseEvent& e)
{
    if (! tooltipsEnabled || suspended)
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

void HoverInfoController::mouseExit (const juce::MouseEvent& e)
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

void HoverInfoController::mouseDrag (const juce::MouseEvent&)
{
    // Dragging a control hides its help.
    if (! suspended)
        clear();
}

void HoverInfoController::timerCallback()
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

    if (! tooltipsEnabled || suspended || currentKey.isEmpty())
        return;

    const auto title = HoverInfoPanel::withTrailingDot (pendingTitle);
    const auto body = HoverInfoPanel::withTrailingDot (pendingText);

    if (title.isEmpty() && body.isEmpty())
    {
        panel.setVisible (false);
        return;
    }

    panel.setContent (title, body);
    panel.moveTo (pendingPosition);
    panel.setVisible (true);
}

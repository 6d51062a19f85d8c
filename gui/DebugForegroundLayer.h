#pragma once

/** Marks a layer that is drawn above the controls (the in-window dialog): the debug overlay
    and hover help can tell it apart from the controls underneath. */
class DebugForegroundLayer
{
public:
    virtual ~DebugForegroundLayer() = default;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace TestSupport
{
    /** The parent's direct children of the type, in the parent's child order. */
    template <typename Type>
    std::vector<Type*> childrenOfType (const juce::Component& parent)
    {
        std::vector<Type*> found;
        for (auto* child : parent.getChildren())
            if (auto* typed = dynamic_cast<Type*> (child))
                found.push_back (typed);
        return found;
    }

    /** The n-th direct child of the type, or nullptr. */
    template <typename Type>
    Type* childOfType (const juce::Component& parent, int nth = 0)
    {
        const auto found = childrenOfType<Type> (parent);
        return nth >= 0 && nth < (int) found.size() ? found[(size_t) nth] : nullptr;
    }
}

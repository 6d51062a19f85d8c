/*
 * Holds a table of SVG shapes and turns a name into a drawn, coloured icon. A name is first
 * resolved to a table index, which also selects the white prototype parsed from that entry.
 * Drawing then takes a recoloured copy from a process-wide cache, making it from the prototype on
 * a miss, and fits it to the target area. The prototypes are built together on first use and only
 * read afterwards, while the cache keeps growing and is therefore guarded by a lock.
 */
#include "LucideIcons.h"

#include <array>
#include <map>

namespace
{
    struct IconSource
    {
        const char* name;
        // Unused slots are null, so an entry may have from zero to four aliases.
        std::array<const char*, 4> aliases;
        const char* elements;
        bool filled;
    };

    // Shapes of the Lucide icons (ISC licence) of the same names; "star-filled" is the star
    // with its inside filled and a thinner outline.
    // clang-format off
    const std::array<IconSource, 18> iconSources { {
        { "x", { "close" }, R"(<path d="M18 6 6 18"/><path d="m6 6 12 12"/>)", false },
        { "lock", { "locked" }, R"(<rect x="3" y="11" width="18" height="11" rx="2" ry="2"/><path d="M7 11V7a5 5 0 0 1 10 0v4"/>)", false },
        { "key-square", { "keysquare" },
          R"(<path d="M12.4 2.7a2.5 2.5 0 0 1 3.4 0l5.5 5.5a2.5 2.5 0 0 1 0 3.4l-3.7 3.7a2.5 2.5 0 0 1-3.4 0L8.7 9.8a2.5 2.5 0 0 1 0-3.4z"/>)"
          R"(<path d="m14 7 3 3"/>)"
          R"(<path d="m9.4 10.6-6.814 6.814A2 2 0 0 0 2 18.828V21a1 1 0 0 0 1 1h3a1 1 0 0 0 1-1v-1a1 1 0 0 1 1-1h1a1 1 0 0 0 1-1v-1a1 1 0 0 1 1-1h.172a2 2 0 0 0 1.414-.586l.814-.814"/>)",
          false },
        { "dice", { "dice-5", "random" },
          R"(<rect width="18" height="18" x="3" y="3" rx="2" ry="2"/>)"
          R"(<path d="M16 8h.01"/><path d="M8 8h.01"/><path d="M8 16h.01"/><path d="M16 16h.01"/><path d="M12 12h.01"/>)",
          false },
        { "dice-2", {}, R"(<rect width="18" height="18" x="3" y="3" rx="2" ry="2"/><path d="M8 8h.01"/><path d="M16 16h.01"/>)", false },
        { "activity", { "pulse", "live" }, R"(<path d="M22 12h-4l-3 9L9 3l-3 9H2"/>)", false },
        { "power", {}, R"(<path d="M12 2v10"/><path d="M18.36 6.64a9 9 0 1 1-12.73 0"/>)", false },
        { "settings", { "gear" },
          R"(<path d="M9.671 4.136a2.34 2.34 0 0 1 4.659 0 2.34 2.34 0 0 0 3.319 1.915 2.34 2.34 0 0 1 2.33 4.033 2.34 2.34 0 0 0 0 3.831 )"
          R"(2.34 2.34 0 0 1-2.33 4.033 2.34 2.34 0 0 0-3.319 1.915 2.34 2.34 0 0 1-4.659 0 2.34 2.34 0 0 0-3.32-1.915 2.34 2.34 0 0 1-2.33-4.033 )"
          R"(2.34 2.34 0 0 0 0-3.831A2.34 2.34 0 0 1 6.35 6.051a2.34 2.34 0 0 0 3.319-1.915"/>)"
          R"(<circle cx="12" cy="12" r="3"/>)",
          false },
        { "message-circle-warning", { "messageCircleWarning", "bug", "bug-report", "bugReport" },
          R"(<path d="M2 22 4.1 16.1a9 9 0 1 1 3.8 3.8z"/><path d="M12 8v4"/><path d="M12 16h.01"/>)", false },
        { "chevron-left", { "arrow-left", "left" }, R"(<path d="m15 18-6-6 6-6"/>)", false },
        { "chevron-right", { "arrow-right", "right" }, R"(<path d="m9 18 6-6-6-6"/>)", false },
        { "undo-2", { "undo2", "history-undo-2" }, R"(<path d="M9 14 4 9l5-5"/><path d="M4 9h11a4 4 0 1 1 0 8h-1"/>)", false },
        { "redo-2", { "redo2", "history-redo-2" }, R"(<path d="m15 14 5-5-5-5"/><path d="M20 9H9a4 4 0 1 0 0 8h1"/>)", false },
        { "star", { "favorite" }, R"(<path d="m12 2 3.09 6.26L22 9.27l-5 4.87 1.18 6.88L12 17.77l-6.18 3.25L7 14.14 2 9.27l6.91-1.01L12 2z"/>)", false },
        { "star-filled", { "star-fill", "favorite-filled" }, R"(<path d="m12 2 3.09 6.26L22 9.27l-5 4.87 1.18 6.88L12 17.77l-6.18 3.25L7 14.14 2 9.27l6.91-1.01L12 2z"/>)", true },
        { "search", { "find", "magnifying-glass", "magnifier" }, R"(<circle cx="11" cy="11" r="8"/><path d="m21 21-4.3-4.3"/>)", false },
        { "rotate-ccw", { "rotateCcw", "undo", "history-undo" }, R"(<path d="M3 2v6h6"/><path d="M3 8a9 9 0 1 0 2.6-6.4L3 4"/>)", false },
        { "rotate-cw", { "rotateCw", "redo", "history-redo" }, R"(<path d="M21 2v6h-6"/><path d="M21 8a9 9 0 1 1-2.6-6.4L21 4"/>)", false },
    } };
    // clang-format on

    int findIcon (const juce::String& name)
    {
        // The first match in table order wins, and an entry's aliases are tried before the next
        // entry's name. "undo" does not match "undo-2" or its aliases, so it reaches "rotate-ccw"
        // at index 16.
        for (size_t i = 0; i < iconSources.size(); ++i)
        {
            if (name.equalsIgnoreCase (iconSources[i].name))
                return (int) i;

            for (const auto* alias : iconSources[i].aliases)
                if (alias != nullptr && name.equalsIgnoreCase (alias))
                    return (int) i;
        }
        return -1;
    }

    // Fill and stroke are set on the root element and inherited by the shapes, so the table
    // entries carry geometry only.
    juce::String makeSvg (const IconSource& source)
    {
        // Everything is white so that a copy can be recoloured by replacing white.
        return juce::String (R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )")
               + (source.filled ? R"(fill="#ffffff" stroke="#ffffff" stroke-width="1.6" )"
                                : R"(fill="none" stroke="#ffffff" stroke-width="2" )")
               + R"(stroke-linecap="round" stroke-linejoin="round">)" + source.elements + "</svg>";
    }

    struct Prototypes
    {
        Prototypes()
        {
            // Slot i must hold the icon of iconSources[i], because one index from findIcon serves
            // both arrays. The lookup here goes by name, so a new entry's name must not equal an
            // alias of an earlier entry, or its slot would get the earlier icon.
            for (size_t i = 0; i < iconSources.size(); ++i)
                icons[i] = LucideIcons::createLucideIcon (iconSources[i].name);
        }

        std::array<std::unique_ptr<juce::Drawable>, iconSources.size()> icons;
    };

    struct IconCache
    {
        juce::CriticalSection lock;
        // Each drawable is held by pointer, so its address stays the same while the map grows.
        std::map<juce::String, std::unique_ptr<juce::Drawable>> entries;
    };

    IconCache& getCache()
    {
        static IconCache cache;
        return cache;
    }
}

std::unique_ptr<juce::Drawable> LucideIcons::createLucideIcon (const juce::String& name)
{
    const int index = findIcon (name);
    if (index < 0)
        return nullptr;

    const auto xml = juce::XmlDocument::parse (makeSvg (iconSources[(size_t) index]));
    if (xml == nullptr)
        return nullptr;

    return juce::Drawable::createFromSVG (*xml);
}

const juce::Drawable* LucideIcons::getLucideIconPrototype (const juce::String& name)
{
    // Built on the first call, even if the name turns out to be unknown. The constructor calls
    // createLucideIcon, which must therefore never call back into this function while the static
    // is being initialised.
    static const Prototypes prototypes;

    const int index = findIcon (name);
    return index < 0 ? nullptr : prototypes.icons[(size_t) index].get();
}

bool LucideIcons::drawLucideIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour)
{
    // The negated comparisons reject NaN sizes as well as zero and negative ones.
    if (name.isEmpty() || ! (area.getWidth() > 0.0f) || ! (area.getHeight() > 0.0f))
        return false;

    const auto* prototype = getLucideIconPrototype (name);
    if (prototype == nullptr)
        return false;

    // The name goes in exactly as the caller wrote it, so "x", "X" and "close" in one colour make
    // three entries. "lock" in 0xFF5CDCFF has the key "lock|ff5cdcff".
    const auto key = name + "|" + juce::String::toHexString (colour.getARGB());
    const juce::Drawable* icon = nullptr;

    {
        auto& cache = getCache();
        // Held from the lookup through the insertion, so two threads that miss on the same key
        // cannot both add it or change the map at once.
        const juce::ScopedLock lock (cache.lock);

        auto found = cache.entries.find (key);
        if (found == cache.entries.end())
        {
            auto copy = prototype->createCopy();
            if (copy == nullptr)
                return false;

            // Only the copy is recoloured; the prototype has to stay white for the next colour to
            // find white to replace.
            copy->replaceColour (juce::Colours::white, colour);
            found = cache.entries.emplace (key, std::move (copy)).first;
        }

        // Entries are never removed, so the drawable outlives the lock.
        icon = found->second.get();
    }

    // These are the bounds of the drawn shape, not of the 24-unit view box, so any blank margin
    // around the shape is ignored. Empty bounds would mean dividing by zero below, so such an icon
    // is drawn unscaled.
    const auto bounds = icon->getDrawableBounds();
    if (bounds.isEmpty())
    {
        icon->draw (g, 1.0f);
        return true;
    }

    // The smaller ratio keeps the whole icon inside the area. Bounds of 20 × 10 at (2, 7) in a 40
    // × 40 area at (100, 0) give scale 2, dx 96 and dy -4, so the icon covers x 100 to 140 and y
    // 10 to 30.
    const float scale = juce::jmin (area.getWidth() / bounds.getWidth(), area.getHeight() / bounds.getHeight());
    const float dx = (area.getWidth() - bounds.getWidth() * scale) / 2.0f + area.getX() - scale * bounds.getX();
    const float dy = (area.getHeight() - bounds.getHeight() * scale) / 2.0f + area.getY() - scale * bounds.getY();

    // Scaling comes first, so dx and dy are in target units and already cancel the scaled origin
    // of the bounds.
    icon->draw (g, 1.0f, juce::AffineTransform::scale (scale).translated (dx, dy));
    return true;
}

size_t LucideIcons::getLucideIconCacheSize()
{
    auto& cache = getCache();
    const juce::ScopedLock lock (cache.lock);
    return cache.entries.size();
}

juce::StringArray LucideIcons::getLucideIconNames()
{
    juce::StringArray names;
    for (const auto& source : iconSources)
        names.add (source.name);
    return names;
}

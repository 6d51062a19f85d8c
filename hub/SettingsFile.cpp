/*
 * Loads and stores the hover-help switch as a small JSON file. Reading passes through a size
 * check, a capped read, UTF-8 validation and JSON parsing, and a failure at any of these steps
 * gives the default, on. Writing starts from a fresh object, so other properties in the file are
 * lost. Nothing is cached between calls.
 */
#include "SettingsFile.h"

#include "AppDataPaths.h"

namespace
{
    // At most maxReadBytes + 1 bytes, so a file that grows while it is read is still caught.
    bool readCapped (const juce::File& file, juce::MemoryBlock& data)
    {
        juce::FileInputStream stream (file);

        if (! stream.openedOk())
            return false;

        constexpr int limit = SettingsFile::maxReadBytes + 1;
        data.setSize ((size_t) limit);
        const auto got = stream.read (data.getData(), limit);

        if (got < 0 || got > SettingsFile::maxReadBytes)
            return false;

        // Cut to the bytes read, since parseUtf8Json takes the block's size as the text's length.
        data.setSize ((size_t) got);
        return true;
    }

    juce::var parseUtf8Json (const juce::MemoryBlock& data)
    {
        auto* bytes = static_cast<const char*> (data.getData());
        auto size = (int) data.getSize();

        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        {
            bytes += 3;
            size -= 3;
        }

        if (! juce::CharPointer_UTF8::isValidString (bytes, size))
            return {};

        // The block has no terminating zero, so the end is passed explicitly.
        return juce::JSON::parse (juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size)));
    }
}

juce::File SettingsFile::getDefaultFile()
{
    const auto folder = AppDataPaths::getPluginDataDirectory();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings.json");
}

bool SettingsFile::readHoverHelpEnabled (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile() || file.getSize() > maxReadBytes)
        return true;

    juce::MemoryBlock data;

    if (! readCapped (file, data))
        return true;

    const auto settings = parseUtf8Json (data);

    if (! settings.isObject() || ! settings.hasProperty ("tooltips"))
        return true;

    const auto& tooltips = settings["tooltips"];

    if (tooltips.isBool())
        return (bool) tooltips;

    // " FALSE " turns help off, while "off" or an empty text leaves it on.
    if (tooltips.isString())
        return ! tooltips.toString().trim().equalsIgnoreCase ("false");

    // Other types, the number 0 included, count as on.
    return true;
}

void SettingsFile::writeHoverHelpEnabled (bool enabled, const juce::File& file)
{
    // Replacing the file would remove an empty folder standing in its place.
    if (file == juce::File() || file.isDirectory())
        return;

    auto settings = std::make_unique<juce::DynamicObject>();
    settings->setProperty ("tooltips", enabled);

    file.getParentDirectory().createDirectory();
    // The var holds the object by reference count, so the unique_ptr must release it or it would
    // be deleted twice.
    file.replaceWithText (juce::JSON::toString (juce::var (settings.release()), true));
}

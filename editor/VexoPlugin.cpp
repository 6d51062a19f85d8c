/*
 * Hands JUCE's plug-in wrappers a new processor and, on request, its editor; the caller owns both
 * objects.
 */
#include "VexoPlugin.h"

#include "EditorComponent.h"

juce::AudioProcessorEditor* VexoPlugin::createEditor()
{
    return new EditorComponent (*this);
}

bool VexoPlugin::hasEditor() const { return true; }

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexoPlugin();
}

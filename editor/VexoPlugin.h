#pragma once

#include "processor/PluginProcessor.h"

/** The plug-in as every format creates it: the processor with its editor. */
class VexoPlugin : public VexoAudioProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
};

#include "PortBridge.h"

#include "EngineParameters.h"
#include "lv2/Lv2Ports.h"
#include "processor/ParameterLayout.h"

PortBridge::PortBridge (juce::AudioProcessor& modelToUse, WritePort writeToUse, TouchPort touchToUse)
    : model (modelToUse),
      write (std::move (writeToUse)),
      touch (std::move (touchToUse))
{
    model.addListener (this);
}

PortBridge::~PortBridge() { model.removeListener (this); }

int PortBridge::portOf (const juce::String& parameterId)
{
    for (size_t i = 0; i < VexoParameters::kStateParameterIds.size(); ++i)
        if (parameterId == VexoParameters::kStateParameterIds[i])
            return (int) Lv2Ports::firstParameter + (int) i;
    return -1;
}

juce::RangedAudioParameter* PortBridge::parameterAt (int parameterIndex) const
{
    return dynamic_cast<juce::RangedAudioParameter*> (model.getParameters()[parameterIndex]);
}

int PortBridge::portOfIndex (int parameterIndex) const
{
    auto* parameter = parameterAt (parameterIndex);
    return parameter != nullptr ? portOf (parameter->getParameterID()) : -1;
}

void PortBridge::portEvent (uint32_t port, float value)
{
    for (auto* p : model.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr || portOf (parameter->getParameterID()) != (int) port)
            continue;

        // The same reading as the plug-in's: the editor shows what the engine runs.
        const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        const float plain = choice != nullptr ? (float) EngineParameters::toChoice (value, choice->choices.size() - 1)
                                              : EngineParameters::toAmount (value);
        const float normalised = parameter->convertTo0to1 (plain);

        if (parameter->getValue() != normalised)
        {
            const juce::ScopedValueSetter<bool> fromHost (applyingHostValue, true);
            parameter->setValueNotifyingHost (normalised);
        }
        return;
    }
}

void PortBridge::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    if (applyingHostValue || write == nullptr)
        return;

    const int port = portOfIndex (parameterIndex);
    if (port >= 0)
        write ((uint32_t) port, parameterAt (parameterIndex)->convertFrom0to1 (newValue));
}

void PortBridge::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    const int port = portOfIndex (parameterIndex);
    if (port >= 0 && touch != nullptr)
        touch ((uint32_t) port, true);
}

void PortBridge::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    const int port = portOfIndex (parameterIndex);
    if (port >= 0 && touch != nullptr)
        touch ((uint32_t) port, false);
}

/*
 * Translates between the model processor's parameter callbacks and control port numbers, in both
 * directions. An incoming port value is matched to a parameter by identifier, made legal and set
 * on the model; a flag stops the listener callback this causes. An edit on the model arrives
 * through the same callback, is turned back into a plain value and written out. Gesture begins and
 * ends are counted per port, and that count decides whether a write brings its own gesture.
 */
#include "PortBridge.h"

#include "engine/ExactlyEqual.h"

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
    // The array gives null for an index outside it and the cast keeps null, so portOfIndex answers
    // -1 for a bad index.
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
        const float plain = VexoParameters::toLegalValue (parameter->getParameterID(), value);
        const float normalised = parameter->convertTo0to1 (plain);

        if (! exactlyEqual (parameter->getValue(), normalised))
        {
            // The model calls its listeners before setValueNotifyingHost returns, so the flag must
            // be up around this call; the setter puts it back on leaving the scope.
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
    if (port < 0)
        return;

    const bool lone = openGestures[(size_t) port - Lv2Ports::firstParameter] == 0;
    if (lone && touch != nullptr)
        touch ((uint32_t) port, true);

    write ((uint32_t) port, parameterAt (parameterIndex)->convertFrom0to1 (newValue));

    if (lone && touch != nullptr)
        touch ((uint32_t) port, false);
}

void PortBridge::setGrabbed (int port, bool grabbed)
{
    if (port < 0)
        return;

    // Only the first begin and the last end reach the host.
    auto& open = openGestures[(size_t) port - Lv2Ports::firstParameter];
    // Begin, begin, end, end counts 1, 2, 1, 0 and sends one grab and one release; an end without
    // a begin leaves 0 and sends nothing.
    if (grabbed ? open++ == 0 : (open > 0 && --open == 0))
        if (touch != nullptr)
            touch ((uint32_t) port, grabbed);
}

void PortBridge::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    setGrabbed (portOfIndex (parameterIndex), true);
}

void PortBridge::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    setGrabbed (portOfIndex (parameterIndex), false);
}

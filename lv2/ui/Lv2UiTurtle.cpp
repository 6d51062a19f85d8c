#include "Lv2UiTurtle.h"

#include "processor/ParameterInfo.h"

namespace Lv2UiTurtle
{
    juce::String ui (const juce::String& pluginUri)
    {
        juce::String text;
        text << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n"
                "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n"
             << "<" << pluginUri << "#ui>\n"
             << "\ta ui:X11UI ;\n"
                // Embedded in the host's window and run by its idle calls on its UI thread.
                "\tlv2:requiredFeature ui:parent , ui:idleInterface ;\n"
                // The fixed size goes to the host through ui:resize, every edit is a gesture
                // through ui:touch, and the scale factor comes with urid:map and the options.
                "\tlv2:optionalFeature ui:resize , ui:noUserResize , ui:touch , urid:map , opts:options ;\n"
                "\tlv2:extensionData ui:idleInterface , opts:interface ;\n"
                "\topts:supportedOption ui:scaleFactor ;\n";

        // Only the control ports: the UI never needs the plug-in instance itself.
        juce::StringArray notifications;
        for (auto* id : VexoParameters::kStateParameterIds)
            notifications.add ("[\n\t\tui:plugin <" + pluginUri + "> ;\n\t\tlv2:symbol \"" + id
                               + "\" ;\n\t\tui:protocol ui:floatProtocol\n\t]");
        text << "\tui:portNotification " << notifications.joinIntoString (" , ") << " .\n";
        return text;
    }
}

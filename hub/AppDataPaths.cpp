#include "AppDataPaths.h"

juce::File AppDataPaths::getPluginDataDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (VEXO_COMPANY_NAME)
        .getChildFile (VEXO_PRODUCT_NAME);
}

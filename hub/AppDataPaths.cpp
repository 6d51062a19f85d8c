/*
 * Chains folder names onto JUCE's per-user application-data location, company before product,
 * without touching the disk.
 */
#include "AppDataPaths.h"

#include "ProductInfo.h"

juce::File AppDataPaths::getPluginDataDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (ProductInfo::companyName)
        .getChildFile (ProductInfo::productName);
}

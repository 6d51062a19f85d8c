# Build settings that belong to us rather than to the code: change them here and only here.

set(VEXO_COMPANY_NAME      "KELMAR")
set(VEXO_PRODUCT_NAME      "Vexo1")
set(VEXO_VERSION           "1.0.60")
# What the product shows after the version number ("1.0.60 Beta"); empty for a release.
set(VEXO_VERSION_SUFFIX    "Beta")
# The Debian package's revision for its release: the package of 1.0.60 built on Debian 13 is
# 1.0.60~deb13u1 (on Debian 12, ~deb12u1); a second package of the same version raises it.
set(VEXO_PACKAGE_REVISION  1)
set(VEXO_VENDOR_SITE       "https://kelmar.audio")
# Published as the maintainer's mailto: in the LV2 bundle's data.
set(VEXO_VENDOR_EMAIL      "support@kelmar.audio")
set(VEXO_LV2_URI           "https://kelmar.audio/plugins/vexo1")
# How long every format fades between the effect and the dry input when the host bypasses it.
set(VEXO_BYPASS_FADE_MS 20)
set(VEXO_MANUFACTURER_CODE "Klmr")
set(VEXO_PLUGIN_CODE       "Vx01")
set(VEXO_BUNDLE_ID         "audio.kelmar.vexo1")
# The AU wrapper exports <prefix>Factory next to JuceAUFactory.
set(VEXO_AU_EXPORT_PREFIX  "Vexo1AU")
# The update service: the manifest lives under this root, and download addresses may only lead
# to these hosts, over HTTPS.
# A test tree may aim it at a server of its own (-DVEXO_UPDATE_SITE_ROOT=http://127.0.0.1:PORT).
set(VEXO_UPDATE_SITE_ROOT  "https://kelmar.audio" CACHE STRING "Root of the update service")
set(VEXO_DOWNLOAD_HOSTS    "kelmar.audio" "www.kelmar.audio")
# For packagers: OFF leaves the update check and its network code out of the build, so nothing
# contacts the network on its own and the hub shows Settings and About only.
option(VEXO_UPDATE_CHECK "Compile in the update check against VEXO_UPDATE_SITE_ROOT" ON)

if(VEXO_VERSION_SUFFIX)
    set(VEXO_VERSION_TEXT "${VEXO_VERSION} ${VEXO_VERSION_SUFFIX}")
else()
    set(VEXO_VERSION_TEXT "${VEXO_VERSION}")
endif()

# Build settings: addresses of the game's web services and pages, the configuration
# request's credentials and the advertising game id. They are defaults only: a settings
# file in the data directory and HUNT_* environment variables override them at run time
# (see engine/platform/build_settings.h and the README).
set(HUNT_CONFIG_BASE_URL "http://127.0.0.1:8080/" CACHE STRING "Remote configuration service base address")
set(HUNT_CONFIG_USER "hunter" CACHE STRING "Remote configuration user name")
set(HUNT_CONFIG_PASSWORD "hunter" CACHE STRING "Remote configuration password")
set(HUNT_RECORD_BASE_URL "http://127.0.0.1:8080/" CACHE STRING "Kill record service base address")
set(HUNT_UPDATE_PAGE_URL "http://127.0.0.1:8080/update.html" CACHE STRING "Update page address")
set(HUNT_STORE_PAGE_URL "http://127.0.0.1:8080/store.html" CACHE STRING "Store page address")
set(HUNT_PRIVACY_URL "http://127.0.0.1:8080/privacy.html" CACHE STRING "Privacy policy address (menus)")
set(HUNT_PRIVACY_VEHICLE_URL "http://127.0.0.1:8080/privacy-vehicle.html" CACHE STRING "Privacy policy address (vehicle template)")
set(HUNT_AD_GAME_ID "0000000" CACHE STRING "Video-advertising game id")

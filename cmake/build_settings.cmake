# The system's configuration values are build settings, compiled into one
# generated header. Nothing secret is built in: keys default to empty.
set(VELMARINE_EDGE_BASE_URL "http://127.0.0.1:8787" CACHE STRING "Base URL of the edge service")
set(VELMARINE_STUN_URL_A "stun:stun.cloudflare.com:3478" CACHE STRING "Default ICE list: first public STUN server")
set(VELMARINE_STUN_URL_B "stun:stun.l.google.com:19302" CACHE STRING "Default ICE list: second public STUN server")
set(VELMARINE_CLOUD_API_KEY "" CACHE STRING "Cloud client option: API key")
set(VELMARINE_CLOUD_APP_ID "" CACHE STRING "Cloud client option: app id")
set(VELMARINE_CLOUD_MESSAGING_SENDER_ID "" CACHE STRING "Cloud client option: messaging sender id")
set(VELMARINE_CLOUD_PROJECT_ID "" CACHE STRING "Cloud client option: project id")
set(VELMARINE_CLOUD_STORAGE_BUCKET "" CACHE STRING "Cloud client option: storage bucket")
set(VELMARINE_CLOUD_AUTH_URL "" CACHE STRING "Cloud client option: authentication service base URL (empty: the public service)")
set(VELMARINE_CLOUD_FIRESTORE_URL "" CACHE STRING "Cloud client option: document store base URL (empty: the public service)")
set(VELMARINE_GOOGLE_CLIENT_ID "" CACHE STRING "Google sign-in OAuth client id")
# Google gives desktop clients a "secret" that every copy of the program carries,
# so it protects nothing (RFC 8252 section 8.5); its token endpoint still asks for it.
set(VELMARINE_GOOGLE_CLIENT_SECRET "" CACHE STRING "Google sign-in OAuth client secret of a desktop client (not confidential)")
# Sign in with Apple from the desktop: the Services ID, and the HTTPS address of
# the edge service's relay (".../auth/apple/relay") that Apple posts its answer to.
set(VELMARINE_APPLE_CLIENT_ID "" CACHE STRING "Sign in with Apple: Services ID (client id) of the web flow")
set(VELMARINE_APPLE_RELAY_URL "" CACHE STRING "Sign in with Apple: HTTPS address of the edge service's relay endpoint")
set(VELMARINE_WEB_BASE_URL "" CACHE STRING "Base address of the product's web pages (terms, privacy)")
set(VELMARINE_SUPPORT_ADDRESS "" CACHE STRING "Support e-mail address")

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
add_library(velmarine_build_settings INTERFACE)
target_include_directories(velmarine_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)

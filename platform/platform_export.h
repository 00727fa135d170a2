/*
 * Gives marked symbols default visibility when VELMARINE_PLATFORM_BUILD is defined.
 */
#pragma once

#if defined(VELMARINE_PLATFORM_BUILD)
#define VELMARINE_PLATFORM_EXPORT __attribute__((visibility("default")))
#else
#define VELMARINE_PLATFORM_EXPORT
#endif

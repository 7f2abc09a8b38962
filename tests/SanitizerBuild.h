#pragma once

// Which sanitizer this build runs under. GCC defines __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; clang answers through __has_feature instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VESPRA_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VESPRA_SANITIZED_BUILD 1
#endif
#endif
#ifndef VESPRA_SANITIZED_BUILD
#define VESPRA_SANITIZED_BUILD 0
#endif

#pragma once
// Binds a library routine by its exported name on the facade entry's first call.
#include "platform/Library.h"

#define KOR_BIND(name) static auto* fn = bindRoutine<decltype(::name)>(BoundLibrary::korLog(), #name)
#define KOR_BIND_SVM(name) static auto* fn = bindRoutine<decltype(::name)>(BoundLibrary::korSVM(), #name)

#pragma once

#include <lumora/foundation/core/ClassFactory.h>

/// The classes that take the place of the engine's. They keep its names and hashes, so content never names them.
namespace lumora::zandel::backend {

template <class T>
void AddClass(ClassFactory& factory, const char16_t* name)
{
    factory.AddType(new ClassContainerT<T>(name));
}

void RegisterSprites(ClassFactory& factory);
void RegisterText(ClassFactory& factory);
void RegisterMeshes(ClassFactory& factory);
void RegisterParticles(ClassFactory& factory);

} // namespace lumora::zandel::backend

/*
 * Manages the lifetime of the library's materials, from adding the built-in ones to removing those
 * that are no longer wanted.
 */
#include <lumora/material/library/MaterialLibrary.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/content/LibraryDefinitions.h>

namespace lumora::zandel {

template class Library<Material, uint32_t>;

void MaterialLibrary::Emit(MemoryTracer* tracer)
{
    for (Material* material : GetEntries())
        tracer->EmitObject(material);
}

// Built-in materials have to survive, because InitializeDefaultMaterials does nothing once its
// flag is set and would not make them again.
void MaterialLibrary::Clear()
{
    RemoveIf([](Material* material) { return !material->IsBuiltIn(); });
}

void MaterialLibrary::GarbageCollection(bool deep)
{
    // Held to the end of the function, so that both passes run under one lock.
    const ScopedLock lock(GetMutex());
    RemoveIf([](Material* material) { return material->IsUnique() && !material->IsBuiltIn(); });
    if (deep)
        CollectSecondaryEntries();
}

bool MaterialLibrary::PrepareEntry(Material* material)
{
    return material->Init();
}

Ref<Material> MaterialLibrary::AddBuiltIn(uint32_t id, Vector4MaterialOutput* position, Vector4MaterialOutput* color)
{
    const Ref<Material> material = ClassFactory::Instance()->Create<Material>(Material::s_ClassNameHash);
    if (!material)
        return nullptr;

    // The ID, both outputs and the built-in mark are set before Add, so the library never sees a
    // half-made entry.
    material->ID = id;
    material->Position_In.Connect(position);
    material->Color_In.Connect(color);
    material->SetBuiltIn(true);
    return Add(material.Get(), true) ? material : nullptr;
}

} // namespace lumora::zandel

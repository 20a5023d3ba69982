/*
 * Gives effects their shared life cycle: the first Update runs Init, then each Update advances the
 * registered properties before InternalUpdate runs, and Save and Load pass the same property list
 * to the stream.
 */
#include <lumora/render/effects/Effect.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel {

Effect::Effect() = default;

// Takes nothing from the source; a derived copy constructor copies the values and registers its
// own properties.
Effect::Effect(const Effect&) : Effect() {}

Effect::~Effect() = default;

bool Effect::Init(GraphicsDevice& device)
{
    InternalInit(device.GetEffectResource(GetResourceTypeHash()));
    m_initialized = true;
    return true;
}

void Effect::Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    if (!m_initialized)
        Init(device);
    m_propertyList.Update(elapsed, frame);
    InternalUpdate(device, elapsed, frame, synchronous);
}

void Effect::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(GetClassSize(), MemoryType::Graphics);
    m_propertyList.Emit(tracer);
}

bool Effect::Save(Serializer& writer)
{
    ScopedTag tag(writer, TagId, GetClassHash());
    return tag && m_propertyList.Save(writer) && tag.Close();
}

bool Effect::Load(Deserializer& reader)
{
    return m_propertyList.Load(reader) && InternalLoad();
}

} // namespace lumora::zandel

#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/Reflection.h>
#include <lumora/foundation/math/Real.h>
#include <lumora/scene/properties/PropertyList.h>

namespace lumora::zandel {

class GraphicsDevice;
class MaterialProperty;
class TransformNode;

/// The base of whatever a back-end keeps for effects. The engine only hands it on.
class ZANDEL_API EffectResource : public Referenced {};

/// The base of the effects that a node carries.
///
/// An effect takes part in a frame in three places: its node's update advances it, a timeline pushes and pops its
/// effects around its children, and a renderable node lets its effects write into its material. The node owns it.
/// Render thread only.
class ZANDEL_API Effect : public Referenced, public ITraceable {
    ZANDEL_REFLECT_ROOT(Effect)

public:
    /// The tag in which an effect of any class is stored.
    static constexpr uint32_t TagId = "Effect"_id;

    Effect();
    /// Copies nothing: the copy has no node and is not initialised.
    Effect(const Effect& other);
    ~Effect() override;

    /// The class of the resource that `Init` asks the device for.
    virtual unsigned GetResourceTypeHash() const { return "EffectResource"_id; }
    /// Called by the first `Update`.
    virtual bool Init(GraphicsDevice& device);
    virtual void Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous);
    virtual void PreRender(GraphicsDevice& /*device*/) {}
    virtual void PostRender(GraphicsDevice& /*device*/) {}
    virtual void UpdateMaterialProperty(MaterialProperty& /*material*/) {}
    /// The same for a node that draws through a render object in place of a material.
    virtual void UpdateMaterialProperty(TransformNode* /*node*/) {}
    virtual void Push(GraphicsDevice& /*device*/) {}
    virtual void Pop(GraphicsDevice& /*device*/) {}
    void Emit(MemoryTracer* tracer) override;

    bool Save(Serializer& writer);
    bool Load(Deserializer& reader);

    /// The node that carries the effect; not counted.
    void SetNode(TransformNode* node) { m_node = node; }
    TransformNode* GetNode() const { return m_node; }
    bool IsInitialized() const { return m_initialized; }
    PropertyList& GetPropertyList() { return m_propertyList; }

protected:
    virtual void RegisterProperties() {}
    /// `resource` is null on the null device.
    virtual bool InternalInit(EffectResource* /*resource*/) { return true; }
    /// Runs once the properties are loaded; false keeps the effect off its node.
    virtual bool InternalLoad() { return true; }
    virtual void InternalUpdate(GraphicsDevice& /*device*/, const RealFloat& /*elapsed*/, const RealFloat& /*frame*/,
                                bool /*synchronous*/)
    {
    }

    PropertyList m_propertyList;

private:
    TransformNode* m_node = nullptr;
    bool m_initialized = false;
};

} // namespace lumora::zandel

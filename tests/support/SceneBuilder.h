#pragma once

#include "support/RecordingDevice.h"

#include <lumora/render/effects/Effect.h>
#include <lumora/render/effects/Mask.h>
#include <lumora/render/sprites/RenderableNode.h>
#include <lumora/scene/properties/SampleController.h>
#include <lumora/scene/timeline/Timeline.h>

#include <functional>

namespace lumora::test {

/// Makes a named node and attaches it to the back of `parent`, which owns it.
template <class T>
T& Add(zandel::Node& parent, const char16_t* name = u"")
{
    const Ref<T> node = new T;
    node->Name = String(name);
    parent.Attach(node.Get());
    return *node;
}

/// The names of a node's children, separated by spaces.
inline std::string ChildNames(const zandel::Node& parent)
{
    std::string names;
    for (const zandel::Node* child : parent.GetChildren())
        names += (names.empty() ? "" : " ") + NameOf(*child);
    return names;
}

/// Gives a property one sample for each frame from 0 on.
template <class T>
void Animate(zandel::BaseAnimatedProperty<T>& property, std::initializer_list<std::type_identity_t<T>> samples)
{
    const auto controller = MakeRef<zandel::SampleController<T>>();
    controller->SetSamples(0, samples.begin(), static_cast<uint32_t>(samples.size()));
    property.AddController(controller);
}

/// A convex mask: the square from (`from`, `from`) to (`to`, `to`).
inline Ref<zandel::Mask> MakeSquareMask(float from, float to)
{
    const Ref<zandel::Mask> mask = new zandel::Mask;
    mask->Keyframes = List<RealFloat>{0.0f};
    mask->MaskVertices.GetValue().Add({{from, from, 0.0f}, {to, from, 0.0f}, {to, to, 0.0f}, {from, to, 0.0f}});
    mask->GenerateNormals();
    return mask;
}

/// Adds a call to the record, when the device keeps one.
inline void Record(zandel::GraphicsDevice& device, const char* name, const zandel::Node& node)
{
    if (auto* recorder = dynamic_cast<RecordingDevice*>(&device))
        recorder->Record(name + (" " + NameOf(node)));
}

/// A renderable node without geometry or material. It records "Update", "DrawSetup" and "Draw" with its name.
class ProbeNode : public zandel::RenderableNode {
    ZANDEL_REFLECT(ProbeNode, zandel::RenderableNode)

public:
    zandel::DrawPass::Enum GetDrawPasses() const override { return passes; }

    void DrawSetup(zandel::GraphicsDevice& device) override
    {
        Record(device, "DrawSetup", *this);
        if (onDrawSetup)
            onDrawSetup();
        RenderableNode::DrawSetup(device);
    }

    void Draw(zandel::GraphicsDevice& device, const zandel::DrawParams& params, zandel::DrawPass::Enum pass) override
    {
        Node::Draw(device, params, pass);
        Record(device, pass == zandel::DrawPass::Opaque ? "Draw" : "DrawTransparent", *this);
        lastOrder = params.order;
    }

    zandel::DrawPass::Enum passes = zandel::DrawPass::Opaque;
    /// Run in the middle of the parent's passes.
    std::function<void()> onUpdate;
    std::function<void()> onDrawSetup;
    float lastFrame = 0.0f;
    float lastOrder = 0.0f;

protected:
    void InternalUpdate(zandel::GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override
    {
        RenderableNode::InternalUpdate(device, elapsed, frame, synchronous);
        Record(device, "Update", *this);
        lastFrame = frame;
        if (onUpdate)
            onUpdate();
    }
};

/// An effect with one animated property. It records "PushEffect" and "PopEffect" with the name of its node.
class ProbeEffect : public zandel::Effect {
    ZANDEL_REFLECT(ProbeEffect, zandel::Effect)

public:
    ProbeEffect() { m_propertyList.Register("Amount"_id, &Amount); }
    ProbeEffect(const ProbeEffect& other) : Effect(other), Amount(other.Amount)
    {
        m_propertyList.Register("Amount"_id, &Amount);
    }

    void Push(zandel::GraphicsDevice& device) override { Record(device, "PushEffect", *GetNode()); }
    void Pop(zandel::GraphicsDevice& device) override { Record(device, "PopEffect", *GetNode()); }

    zandel::RealAnimatedProperty Amount;
    int initCount = 0;

protected:
    bool InternalInit(zandel::EffectResource*) override { return ++initCount; }
    /// A negative amount cannot be loaded.
    bool InternalLoad() override { return Amount.GetValue() >= 0.0f; }
};

} // namespace lumora::test

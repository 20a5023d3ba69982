#pragma once

#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/core/Ref.h>

namespace lumora::zandel {

class GraphicsDevice;
class RenderObject;
class TransformNode;

struct ShaderPolicyType {
    enum Enum : int32_t { Sprite = 1, Text = 2 };
};

/// A back-end's way of drawing one kind of render object. The engine only keeps it in the node.
class ZANDEL_API ShaderPolicy : public Referenced {
public:
    virtual void Draw(GraphicsDevice& device, TransformNode* node, RenderObject* object);
};

/// Hands out the shader policies. The engine's own has none; a back-end registers a subclass. Render thread only.
class ZANDEL_API ShaderPolicyManager : public Referenced {
public:
    static constexpr uint32_t s_ClassNameHash = "ShaderPolicyManager"_id;

    /// Made through the class factory by the first call that finds the class there, and null until then. It lives as
    /// long as the process.
    static ShaderPolicyManager* Instance();

    virtual Ref<ShaderPolicy> GetShaderPolicy(ShaderPolicyType::Enum type);
};

} // namespace lumora::zandel

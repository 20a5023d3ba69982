#include <lumora/render/sprites/ShaderPolicy.h>

#include <lumora/foundation/core/ClassFactory.h>

namespace lumora::zandel {

void ShaderPolicy::Draw(GraphicsDevice&, TransformNode*, RenderObject*) {}

ShaderPolicyManager* ShaderPolicyManager::Instance()
{
    // Never released: at exit a back-end's manager may have lost its GPU context.
    static ShaderPolicyManager* s_instance = nullptr;
    if (!s_instance)
        s_instance = ClassFactory::Instance()->Create<ShaderPolicyManager>(s_ClassNameHash).Detach();
    return s_instance;
}

Ref<ShaderPolicy> ShaderPolicyManager::GetShaderPolicy(ShaderPolicyType::Enum)
{
    return nullptr;
}

} // namespace lumora::zandel

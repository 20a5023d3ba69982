#pragma once

#include <lumora/render/meshes/SkeletalAnimation.h>
#include <lumora/render/meshes/SkeletalMesh.h>
#include <lumora/render/meshes/StaticMesh.h>
#include <lumora/scene/content/Library.h>

namespace lumora::zandel {

extern template class Library<MeshBase, uint32_t>;
extern template class Library<StaticMesh, uint32_t>;
extern template class Library<Skeleton, uint32_t>;
extern template class Library<SkeletalAnimation, uint32_t>;

/// The static and the skeletal meshes, by ID.
class ZANDEL_API MeshLibrary : public Library<MeshBase, uint32_t> {
public:
    uint32_t GetTypeHash() const override { return "MeshLibrary"_id; }
};

/// Reads the meshes of content from before there were skeletal ones, on their way into the `MeshLibrary`.
class ZANDEL_API StaticMeshLibrary : public Library<StaticMesh, uint32_t> {
public:
    uint32_t GetTypeHash() const override { return "StaticMeshLibrary"_id; }
};

/// The skeletons, by ID.
class ZANDEL_API SkeletonLibrary : public Library<Skeleton, uint32_t> {
public:
    uint32_t GetTypeHash() const override { return "SkeletonLibrary"_id; }
};

/// The skeletal animations, by ID.
class ZANDEL_API SkeletalAnimationLibrary : public Library<SkeletalAnimation, uint32_t> {
public:
    uint32_t GetTypeHash() const override { return "SkeletalAnimationLibrary"_id; }
};

} // namespace lumora::zandel

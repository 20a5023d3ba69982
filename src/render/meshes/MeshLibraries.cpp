/*
 * Instantiates the Library template for the mesh, skeleton and animation types, using the
 * definitions from LibraryDefinitions.h.
 */
#include <lumora/render/meshes/MeshLibraries.h>

#include <lumora/scene/content/LibraryDefinitions.h>

namespace lumora::zandel {

template class Library<MeshBase, uint32_t>;
template class Library<StaticMesh, uint32_t>;
template class Library<Skeleton, uint32_t>;
template class Library<SkeletalAnimation, uint32_t>;

} // namespace lumora::zandel

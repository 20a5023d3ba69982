/*
 * Answers whether a resource file exists by trying its device path; loading a resource and
 * fetching a string by id always answer false.
 */
#include "zandelLinux/FileDescriptor.h"

#include <lumora/foundation/io/DevicePath.h>
#include <lumora/foundation/platform/AndroidResource.h>

namespace lumora::zandel {

Resource* Resource::GetInstance()
{
    return PlatformResourceCreateInstance();
}

Resource* PlatformResourceCreateInstance()
{
    return new AndroidResource;
}

bool AndroidResource::LoadResource(const String&)
{
    return false;
}

bool AndroidResource::GetString(unsigned int, String&)
{
    return false;
}

bool AndroidResource::ResourceFileExists(const Utf8String& path)
{
    // A file counts as present only if it can be opened for reading.
    return FileDescriptor().OpenWithoutWaiting(ResolveDevicePath(path), O_RDONLY);
}

} // namespace lumora::zandel

#include <lumora/foundation/strings/ToString.h>

namespace lumora {

String ToString(const String& value)
{
    return value;
}

String ToString(const RealFloat& value)
{
    return String::Format(u"%12.8f", value);
}

String ToString(const Vector3& value)
{
    return String::Format(u"Vector3:(%12.8f, %12.8f, %12.8f)", value.x, value.y, value.z);
}

String ToString(const Quaternion& value)
{
    return String::Format(u"Quaternion:(%12.8f, %12.8f, %12.8f, %12.8f)", value.x, value.y, value.z, value.w);
}

String ToString(const Matrix3& value)
{
    String text;
    for (int row = 0; row < 3; ++row)
        text += String::Format(u"\nMatrix3:(%12.8f, %12.8f, %12.8f)", value[row], value[row + 3], value[row + 6]);
    return text;
}

String ToString(const Matrix4& value)
{
    String text;
    for (int row = 0; row < 4; ++row) {
        text += String::Format(u"\nMatrix4:(%12.8f, %12.8f, %12.8f, %12.8f)", value[row], value[row + 4],
                               value[row + 8], value[row + 12]);
    }
    return text;
}

} // namespace lumora

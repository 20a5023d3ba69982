#include <lumora/scene/settings/PropertySourceSelector.h>

#include <lumora/scene/settings/PropertySourceXml.h>

namespace lumora::zandel {

List<IPropertySourceFactory*>& PropertySourceSelector::Instance()
{
    static PropertySourceFactory<PropertySourceXml> s_xmlFactory;
    static List<IPropertySourceFactory*> s_factories = {&s_xmlFactory};
    return s_factories;
}

Ref<IPropertySource> PropertySourceSelector::Create(const Ref<Buffer_Referenced<unsigned char>>& buffer)
{
    for (IPropertySourceFactory* factory : Instance()) {
        if (factory->CanCreate(buffer))
            return factory->Create(buffer);
    }
    return nullptr;
}

} // namespace lumora::zandel

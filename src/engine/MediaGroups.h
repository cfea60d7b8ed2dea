#pragma once
#include "engine/MediaUtils.h"
#include "platform/Strings.h"
#include "platform/XmlReader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the image and font registries share: named groups of description
// records, an option per group, and the lookup over the groups in order.

template <class Desc>
class TMediaGroup {
public:
    std::vector<std::unique_ptr<Desc>> Descriptions; // in the order read
    std::string Name;   // lower case
    std::string Option; // lower case, may be empty

    // The first record whose uid is the lower-cased Uid, or none.
    Desc* FindDesc(std::string_view uid) const
    {
        const std::string key = qv::LowerCase(uid);
        for (const auto& d : Descriptions)
            if (d->Uid == key) return d.get();
        return nullptr;
    }

    // Appends a record with the defaults.
    Desc* AddDesc()
    {
        Descriptions.push_back(std::make_unique<Desc>());
        return Descriptions.back().get();
    }

protected:
    void ReadNameAndOption(const qv::XmlElement& element)
    {
        Name = qv::LowerCase(element.Attr("name"));
        Option = qv::LowerCase(element.Attr("option"));
    }
};

template <class Group>
class TMediaGroups {
public:
    std::vector<std::unique_ptr<Group>> Groups; // in the order first met

    int IndexOfGroup(std::string_view name) const
    {
        const std::string key = qv::LowerCase(name);
        for (size_t i = 0; i < Groups.size(); ++i)
            if (Groups[i]->Name == key) return static_cast<int>(i);
        return -1;
    }

    Group* GroupByName(std::string_view name) const
    {
        const int i = IndexOfGroup(name);
        return i < 0 ? nullptr : Groups[static_cast<size_t>(i)].get();
    }

    Group* AddGroup(std::string_view name)
    {
        Groups.push_back(std::make_unique<Group>());
        Groups.back()->Name = qv::LowerCase(name);
        return Groups.back().get();
    }

    void Clear() { Groups.clear(); }

protected:
    // Reads the file behind Link and its includes: each group element with a
    // name joins the group of that name, made when there is none yet.
    void Load(std::string_view link, std::string_view groupElement)
    {
        qv::ReadMediaDescriptions(link, groupElement, [this](const qv::XmlElement& e) {
            const std::string name = qv::LowerCase(e.Attr("name"));
            if (name.empty()) return;
            Group* g = GroupByName(name);
            if (!g) g = AddGroup(name);
            g->ParseGroup(e);
        });
    }

    // The first record of Uid in the groups searched in order; a group whose
    // option is set and differs from a non-empty filter is skipped.
    auto Find(std::string_view uid, std::string_view option) const -> decltype(Groups[0]->FindDesc(uid))
    {
        const std::string key = qv::LowerCase(uid);
        const std::string filter = qv::LowerCase(option);
        for (const auto& g : Groups) {
            if (!filter.empty() && !g->Option.empty() && g->Option != filter) continue;
            if (auto* d = g->FindDesc(key)) return d;
        }
        return nullptr;
    }
};

// Which dimensions of a design the gear solver and the event searches read.
#include "assistant/dimensions.h"

#include "platform/gcc12_restrict.h"

std::vector<DimensionField> solver_dimensions(const locodata& design)
{
    std::vector<DimensionField> fields;
    for (const DimensionField& field : dimension_fields) {
        // Fields are only skipped, so the order of dimension_fields carries through to the
        // sensitivity rows and the message text.
        if (field.member == &locodata::pw || (field.member == &locodata::rs && design.slide != -1) ||
            (field.member == &locodata::mn && design.slide == -1))
            continue;
        fields.push_back(field);
    }
    return fields;
}

const DimensionField* solver_dimension(const locodata& design, const std::string& name)
{
    for (const DimensionField& field : dimension_fields)
        if (name == field.name) {
            // Fields are matched by member pointer. The address returned is that of the entry in
            // dimension_fields, because the list built here is a temporary and a pointer into it
            // would dangle.
            for (const DimensionField& usable : solver_dimensions(design))
                if (usable.member == field.member) return &field;
            return nullptr;
        }
    return nullptr;
}

// The names joined as " " + name draw GCC 12's false -Wrestrict.
GCC12_FALSE_RESTRICT_BEGIN
std::string solver_dimension_names(const locodata& design)
{
    std::string names;
    // The separator depends on names being empty, so there is no leading space.
    for (const DimensionField& field : solver_dimensions(design))
        names += (names.empty() ? "" : " ") + std::string(field.name);
    return names;
}
GCC12_FALSE_RESTRICT_END

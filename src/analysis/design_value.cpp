// The design value: its mid-gear angle and lead worked out once from the record.
#include "analysis/design_value.h"

#include "analysis/quantities.h"

Design::Design(const locodata& record) : record_(record)
{
    double angle = 0;
    mid_gear_known_ = mid_gear_angle(record_, &angle) == MidGearFault::none;
    w_mid_ = mid_gear_known_ ? angle : 0;
    lead_ = lever_lead(record_);
}

Design Design::as_held(const locodata& record, bool mid_gear_known, double w_mid, double lead)
{
    Design design;
    design.record_ = record;
    design.mid_gear_known_ = mid_gear_known;
    design.w_mid_ = w_mid;
    design.lead_ = lead;
    return design;
}

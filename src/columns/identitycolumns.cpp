#include "columns/identitycolumns.h"

#include <boost/uuid/uuid_io.hpp>

bool activity_uuid_less(Activity const* a, Activity const* b)
{
    // boost compares the bytes with memcmp, which reads them as unsigned.
    return a->getUuid() < b->getUuid();
}

bool activity_id_less(Activity const* a, Activity const* b)
{
    return a->getIdComponents() < b->getIdComponents();
}

// ---- UuidColumn

UuidColumn::UuidColumn() : EasyDeserializedColumn(Writable | UniqueIdentity | Sortable) {}

char const* UuidColumn::defaultLabel() const
{
    return "UUID";
}

CellData UuidColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                             std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    boost::uuids::uuid const& uuid = activity->getUuid();
    // The hexadecimal digits come from the uuid library, never from the locale.
    return CellData(wxString::FromAscii(boost::uuids::to_string(uuid).c_str()), CellValue(uuid), false, false,
                    HAlign::Center);
}

CellData UuidColumn::getCombinedCell(std::vector<Activity const*> const&, std::shared_ptr<Storepoint> const&,
                                     std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData UuidColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&, Activity const*,
                                     std::shared_ptr<Storepoint> const&,
                                     std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool UuidColumn::apply(Activity*, std::shared_ptr<Storepoint> const&, boost::optional<CellValue> const&) const
{
    return false;
}

void UuidColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                      std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_uuid_less);
}

// ---- IdColumn

IdColumn::IdColumn() : EasyDeserializedColumn(Writable | UniqueIdentity | Sortable) {}

char const* IdColumn::defaultLabel() const
{
    return "ID";
}

CellData IdColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                           std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return CellData(activity->getId(), CellValue(activity->getId()), false, false, HAlign::Center);
}

CellData IdColumn::getCombinedCell(std::vector<Activity const*> const&, std::shared_ptr<Storepoint> const&,
                                   std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData IdColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&, Activity const*,
                                   std::shared_ptr<Storepoint> const&,
                                   std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool IdColumn::apply(Activity*, std::shared_ptr<Storepoint> const&, boost::optional<CellValue> const&) const
{
    return false;
}

void IdColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                    std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_id_less);
}

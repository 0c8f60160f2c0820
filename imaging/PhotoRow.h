#pragma once
// The current row of a table that carries a photo and its layout columns (the photo table, the layout table,
// the print queue), read by column name as the tables name them, without brackets ("FG_IMAGE_NAME"). An empty
// (NULL) value reads as "" or 0.
#include <string>

class IPhotoRow
{
public:
    virtual ~IPhotoRow() = default;

    virtual std::string GetText(const char* column) const = 0;
    virtual long GetLong(const char* column) const = 0;
    virtual float GetSingle(const char* column) const = 0;
};

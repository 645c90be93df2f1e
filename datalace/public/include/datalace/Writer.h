#pragma once

#include <datalace/VariantDataValue.h>

#include <memory>
#include <string>

namespace datalace
{

// Writes one view to one file or stream; made by writer plug-ins.
class Writer
{
public:
    virtual ~Writer();
    // writeInit(), writeData(), writeFinish().
    virtual void writeAll() = 0;
    virtual void writeInit() = 0;
    virtual void writeData() = 0;
    virtual void writeFinish() = 0;
    virtual std::string name() const = 0;
    virtual std::string version() const = 0;
    virtual void setOption(const std::string& key, std::shared_ptr<VariantDataValue> value) = 0;

    // "name=<name>, version=<version>".
    std::string toString() const;
};

} // namespace datalace

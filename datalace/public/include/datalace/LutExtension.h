#pragma once

#include <datalace/LookUpTable.h>
#include <datalace/View.h>

#include <cstdint>

namespace datalace
{

// Extension 6: a look-up table attached to an image.
class LutExtension : public Extension
{
public:
    static constexpr uint32_t EXTENSION_ID = 6;
    static std::shared_ptr<LutExtension> cast(const std::shared_ptr<Extension>& extension);

    virtual const LookUpTable& lut() = 0;
};

class StandardLutExtension : public LutExtension
{
public:
    explicit StandardLutExtension(const LookUpTable& lut);
    const LookUpTable& lut() override { return m_lut; }

private:
    LookUpTable m_lut;
};

} // namespace datalace

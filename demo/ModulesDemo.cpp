#include "ModulesDemo.h"

#include <CelluraNexo/MiCellura.h>
#include <Quillon/SbDataType.h>
#include <Quillon/SbViewportRegion.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDB.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/algorithms/SoAlgorithms.h>
#include <Quillon/algorithms/SoConversion.h>
#include <Quillon/nodes/SoSeparator.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/Versioning.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/metadata/MetadataNodeFactory.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

void demoSceneDatabase()
{
  SoDB::init();
  const char* scene = "#Quillon V2.0 ascii\n"
                      "Separator {\n"
                      "  Transform { translation 10 0 0 scaleFactor 2 1 1 }\n"
                      "  Cube { width 2 height 4 depth 6 }\n"
                      "}\n";
  SoInput input;
  input.setBuffer(scene, std::char_traits<char>::length(scene));
  SoRef<SoSeparator> root(SoDB::readAll(&input));
  if (root.ptr() == nullptr)
  {
    std::printf("Scene database: the scene could not be read\n");
    return;
  }
  SoGetBoundingBoxAction bbox(SbViewportRegion(640, 480));
  bbox.apply(root.ptr());
  const SbBox3f box = bbox.getBoundingBox();
  std::printf("Scene database: a scaled, moved cube read from a scene file spans (%g %g %g) to (%g %g %g)\n",
              box.getMin()[0], box.getMin()[1], box.getMin()[2], box.getMax()[0], box.getMax()[1], box.getMax()[2]);
}

void demoCpuAlgorithms()
{
  SoAlgorithms::init();
  SoAlgorithms algorithms;
  std::unique_ptr<SoConversion> conversion(algorithms.createConversionInterface());

  std::vector<uint16_t> samples = {0, 1000, 2000, 3000, 4000};
  std::vector<uint8_t> indices(samples.size(), 0);
  SoRef<SoCpuBufferObject> source(new SoCpuBufferObject(samples.data(), samples.size() * sizeof(uint16_t)));
  SoRef<SoCpuBufferObject> target(new SoCpuBufferObject(indices.data(), indices.size()));
  conversion->mapDataRangeToIndex(source.ptr(), SbDataType(SbDataType::UNSIGNED_SHORT), target.ptr(),
                                  SbDataType(SbDataType::UNSIGNED_BYTE), 0.0, 4000.0, true, 0.0);
  std::printf("CPU algorithms: 16-bit samples 0..4000 mapped to 8-bit indices:");
  for (uint8_t index : indices)
    std::printf(" %u", index);
  std::printf("\n");
  SoAlgorithms::finish();
}

void demoImageData()
{
  using namespace datalace;
  auto root = MetadataNodeFactory::create("Acquisition", nullptr);
  root->addChild(MetadataNodeFactory::create("Microscope", VariantDataValueFactory::create(std::string("confocal"))));
  root->addChild(MetadataNodeFactory::create("PixelSizeNm", VariantDataValueFactory::create(82.5)));
  root->addChild(MetadataNodeFactory::create("Channels", VariantDataValueFactory::create(uint16_t(3))));
  std::printf("Image data library %s, a metadata tree:\n%s\n", Versioning::versionString().c_str(),
              root->toString().c_str());
}

void demoMeshExtraction()
{
  MiCellura::init(0);
  std::printf("Mesh extraction: %s %s, parallel scheduler started\n", MiCellura::getProductName(),
              MiCellura::getVersion());
  MiCellura::finish();
}

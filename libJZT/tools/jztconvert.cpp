// Command-line converter of volume files into the multi-resolution format.
//   jztconvert inputFilename [options]   (options: run without arguments for the list)
#include <JZT/SoJZTLargeDataManagement.h>
#include <JZT/converters/SoBaseJZTConverter.h>

int main(int argc, char** argv)
{
  SoJZTLargeDataManagement::init();
  int result = 0;
  {
    SoVolumeFileConverter converter;
    result = converter.convert(argc, argv);
  }
  SoJZTLargeDataManagement::finish();
  return result == 0 || result == SoConverter::CVT_FINISHED_WITH_WARNINGS ? 0 : 1;
}

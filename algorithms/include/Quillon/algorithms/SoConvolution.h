#pragma once
// Convolution of a W x H float array (row by row) with a 1D kernel of K floats: along rows,
// along columns, or both (separable 2D). Radius r = (K - 1) / 2; samples outside the array
// count as zero; the kernel is applied reversed (true convolution).
// Results: 0 on success, 1 when a buffer holds fewer than W * H floats or the kernel is null.

class SoBufferObject;
class SoCpuBufferObject;

class SoConvolution
{
public:
  SoConvolution() = default;
  virtual ~SoConvolution();

  virtual int doSeparateConvolution1D(SoBufferObject* source, SoBufferObject* dest, float* kernel,
                                      int kernelSize, int width, int height);
  virtual int doSeparateConvolution2D(SoBufferObject* source, SoBufferObject* dest, float* kernel,
                                      int kernelSize, int width, int height);
  virtual int doSeparateConvolutionRow(SoBufferObject* source, SoBufferObject* dest, float* kernel,
                                       int kernelSize, int width, int height);
  virtual int doSeparateConvolutionColumn(SoBufferObject* source, SoBufferObject* dest, float* kernel,
                                          int kernelSize, int width, int height);

  int doSeparateConvolution1D(SoCpuBufferObject* source, SoCpuBufferObject* dest, float* kernel,
                              int kernelSize, int width, int height);
  int doSeparateConvolution2D(SoCpuBufferObject* source, SoCpuBufferObject* dest, float* kernel,
                              int kernelSize, int width, int height);
  int doSeparateConvolutionRow(SoCpuBufferObject* source, SoCpuBufferObject* dest, float* kernel,
                               int kernelSize, int width, int height);
  int doSeparateConvolutionColumn(SoCpuBufferObject* source, SoCpuBufferObject* dest, float* kernel,
                                  int kernelSize, int width, int height);

  static void initClass() {}
  static void exitClass() {}
};

#include <Quillon/nodes/SoDepthBuffer.h>
#include <Quillon/nodes/SoPackedColor.h>
#include <Quillon/nodes/SoTriangleStripSet.h>
#include <Quillon/nodes/SoIndexedFaceSetOutline.h>
#include <Quillon/nodes/SoAlgebraicShape.h>
#include <Quillon/nodes/SoBBox.h>
#include <Quillon/nodes/SoMultipleInstance.h>
#include <Quillon/nodes/SoClipPlane.h>
#include <Quillon/nodes/SoInteractiveComplexity.h>
#include <Quillon/nodes/SoLight.h>
#include <Quillon/nodes/SoShaderParameter.h>
#include <Quillon/nodes/SoShaderProgram.h>
#include <Quillon/nodes/SoTexture.h>
#include <Quillon/nodes/SoTextureCoordinate3.h>
#include <Quillon/nodekits/SoAppearanceKit.h>
#include <Quillon/nodekits/SoNodeKitListPart.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoSwitch.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoIndexedFaceSet.h>
#include <Quillon/nodes/SoSimpleShapes.h>
#include <Quillon/nodes/SoTransformation.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoComplexity.h>
#include <Quillon/nodes/SoCamera.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoPropertyNodes.h>

void SoNode::initClasses()
{
  SoNode::initClass();
  SoGroup::initClass();
  SoSeparator::initClass();
  SoAnnotation::initClass();
  SoTransformSeparator::initClass();
  SoSwitch::initClass();
  SoShape::initClass();
  SoVertexProperty::initClass();
  SoVertexShape::initClass();
  SoNonIndexedShape::initClass();
  SoIndexedShape::initClass();
  SoFaceSet::initClass();
  SoTriangleSet::initClass();
  SoLineSet::initClass();
  SoPointSet::initClass();
  SoIndexedFaceSet::initClass();
  SoIndexedLineSet::initClass();
  SoIndexedTriangleStripSet::initClass();
  SoCube::initClass();
  SoCone::initClass();
  SoCylinder::initClass();
  SoSphere::initClass();
  SoText2::initClass();
  SoTransformation::initClass();
  SoTransform::initClass();
  SoTranslation::initClass();
  SoRotation::initClass();
  SoScale::initClass();
  SoMatrixTransform::initClass();
  SoCoordinate3::initClass();
  SoComplexity::initClass();
  SoCamera::initClass();
  SoPerspectiveCamera::initClass();
  SoOrthographicCamera::initClass();
  SoCallback::initClass();
  SoMaterial::initClass();
  SoBaseColor::initClass();
  SoDrawStyle::initClass();
  SoShapeHints::initClass();
  SoPickStyle::initClass();
  SoMaterialBinding::initClass();
  SoNormalBinding::initClass();
  SoLightModel::initClass();
  SoFont::initClass();
  SoNormal::initClass();
  SoPolygonOffset::initClass();
  SoTextureUnit::initClass();
  SoShaderObject::initClass();
  SoVertexShader::initClass();
  SoFragmentShader::initClass();
  SoGeometryShader::initClass();
  SoTessellationControlShader::initClass();
  SoTessellationEvaluationShader::initClass();
  SoShaderProgram::initClass();
  SoShaderParameter::initClass();
  SoUniformShaderParameter::initClass();
  SoShaderParameter1i::initClass();
  SoShaderParameter1f::initClass();
  SoShaderParameter2f::initClass();
  SoShaderParameter2i::initClass();
  SoShaderParameter3f::initClass();
  SoShaderParameter3i::initClass();
  SoShaderParameter4f::initClass();
  SoShaderParameterMatrix::initClass();
  SoShaderParameterMatrixArray::initClass();
  SoShaderParameterArray1i::initClass();
  SoShaderParameterArray1f::initClass();
  SoShaderParameterArray2f::initClass();
  SoShaderParameterArray3f::initClass();
  SoShaderParameterArray4f::initClass();
  SoShaderParameterImage::initClass();
  SoVertexShaderParameterBufferObject::initClass();
  SoTexture::initClass();
  SoTexture2::initClass();
  SoTexture3::initClass();
  SoTextureCoordinate2::initClass();
  SoTextureCoordinate3::initClass();
  SoLight::initClass();
  SoDirectionalLight::initClass();
  SoPointLight::initClass();
  SoInteractiveComplexity::initClass();
  SoClipPlane::initClass();
  SoInstanceParameter::initClass();
  SoMultipleInstance::initClass();
  SoAlgebraicShape::initClass();
  SoAlgebraicCylinder::initClass();
  SoAlgebraicCone::initClass();
  SoAlgebraicSphere::initClass();
  SoBBox::initClass();
  SoIndexedFaceSetOutline::initClass();
  SoTriangleStripSet::initClass();
  SoDepthBuffer::initClass();
  SoPackedColor::initClass();
  SoBaseKit::initClass();
  SoAppearanceKit::initClass();
  SoNodeKitListPart::initClass();
}

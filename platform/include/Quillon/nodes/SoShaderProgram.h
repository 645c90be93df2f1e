#pragma once
#include <Quillon/SoRef.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/nodes/SoShaderObject.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class SoGLRenderAction;
class SoGLShaderProgram;

// A GLSL program: the shader objects of `shaderObject` (by position) and the hidden ones the
// libraries install by name, compiled with the program's defines and linked for each OpenGL
// context on first use after a change. Traversal makes it the current program of the
// following shapes (SoShaderProgramElement).
class SoShaderProgram : public SoNode
{
  SO_NODE_HEADER(SoShaderProgram)
public:
  enum NotificationMode
  {
    ENABLE_NOTIFICATIONS = 0,
    DISABLE_NOTIFICATIONS = 1
  };

  SoMFNode shaderObject;
  SoSFBool vertexProgramTwoSide;
  SoSFBool shadowShader;
  // Whether shapes drawn with the program count as transparent.
  SoSFBool generateTransparency;
  SoSFInt32 maxGeometryOutputVertices;

  SoShaderProgram();
  static void initClass();
  static void exitClass();

  SoVertexShader* setVertexShader(int pos, const SbString& source,
                                  SoShaderObject::SourceType type = SoShaderObject::FILENAME);
  SoFragmentShader* setFragmentShader(int pos, const SbString& source,
                                      SoShaderObject::SourceType type = SoShaderObject::FILENAME);
  SoGeometryShader* setGeometryShader(int pos, const SbString& source,
                                      SoShaderObject::SourceType type = SoShaderObject::FILENAME);
  SoTessellationControlShader* setTessellationControlShader(int pos, const SbString& source,
                                                            SoShaderObject::SourceType type = SoShaderObject::FILENAME);
  SoTessellationEvaluationShader* setTessellationEvaluationShader(
      int pos, const SbString& source, SoShaderObject::SourceType type = SoShaderObject::FILENAME);
  SoVertexShader* getVertexShader(int pos) const;
  SoFragmentShader* getFragmentShader(int pos) const;
  SoGeometryShader* getGeometryShader(int pos) const;

  // Preprocessor definitions of every stage. A null value removes the definition.
  void setDefine(const char* name, const char* value, NotificationMode mode = ENABLE_NOTIFICATIONS);
  void removeDefine(const char* name, NotificationMode mode = ENABLE_NOTIFICATIONS);
  SbBool getDefine(const char* name, SbString& value) const;
  const std::map<std::string, std::string>& getDefines() const { return m_defines; }

  // Shader objects installed by name, besides the public positions.
  void setHiddenShaderObject(const SbString& name, SoShaderObject* object);
  SoShaderObject* getHiddenShaderObject(const SbString& name) const;
  void removeHiddenShaderObject(const SbString& name);
  // The hidden object of that name when its source already is `source`, else a new T with
  // that source installed under the name.
  template <class T>
  T* setupPrivateShaderStage(const SbString& name, const SbString& source, SoShaderObject::SourceType type)
  {
    SoShaderObject* existing = getHiddenShaderObject(name);
    if (existing != nullptr && existing->isOfType(T::getClassTypeId()) && existing->sourceProgram.getValue() == source &&
        existing->sourceType.getValue() == type)
      return static_cast<T*>(existing);
    T* object = new T;
    object->sourceProgram.setValue(source);
    object->sourceType.setValue(type);
    setHiddenShaderObject(name, object);
    return object;
  }

  // Forces compilation and linking at the next use.
  void invalidate();

  // Texture unit the render action's texture-unit manager gives to a reserved name (allocated
  // from the top when not yet); with a null name the lowest unit reserved so far.
  static int offsetToTextureUnit(SoGLRenderAction* action, const char* name);

  void setVertexProgramTwoSide(SbBool flag) { vertexProgramTwoSide.setValue(flag); }
  void setShadowShader(SbBool flag) { m_isShadowShader = flag != 0; }
  SbBool isShadowShader() const { return m_isShadowShader; }
  // The program used in shadow-map passes (made by generateShadowShader on first request).
  SoShaderProgram* getShadowPassShader();

  // Makes the program current: builds it for the action's context, binds it and applies the
  // parameters of its shader objects. Returns the OpenGL program (0 when it cannot be built).
  unsigned bind(SoState* state);
  // Log of the last failed compilation or link (empty after a success).
  SbString getLastError() const;
  // Active shader objects: the public positions, then the hidden ones.
  std::vector<SoShaderObject*> getActiveShaderObjects() const;

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void notify(SoNotList* list) override;

protected:
  ~SoShaderProgram() override;
  virtual SoShaderProgram* generateShadowShader() const { return nullptr; }

private:
  template <class T>
  T* setShaderAt(int pos, const SbString& source, SoShaderObject::SourceType type);
  template <class T>
  T* getShaderAt(int pos) const;
  void changed(NotificationMode mode);

  std::map<std::string, std::string> m_defines;
  std::map<std::string, SoRef<SoShaderObject>> m_hidden;
  std::unique_ptr<SoGLShaderProgram> m_gl;
  SoRef<SoShaderProgram> m_shadowShader;
  bool m_isShadowShader = false;
  std::set<int> m_failedContexts; // contexts where the current sources failed
  std::string m_lastError;
};

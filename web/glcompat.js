// What the base's OpenGL 1.1 code asks of the fixed-function pipeline that
// Emscripten's emulation of it (-sLEGACY_GL_EMULATION=1) leaves out, written
// over the emulation's own state so that the seed's drawables draw in the
// browser as they do on the desktop:
//  - glPushAttrib / glPopAttrib for the current colour and the enables the
//    base changes (texturing, blending, scissoring): quimbara::Shapes;
//  - glPushClientAttrib / glPopClientAttrib for the client vertex arrays:
//    sprite batches and the map's vertex arrays;
//  - glGetDoublev of the two matrices, glGetFloatv of the current colour, and
//    glGetIntegerv of the desktop-only polygon mode and blend factors, which
//    WebGL refuses (leaving the caller's values unwritten).
// Other masks, names and values are not used by the base.
mergeInto(LibraryManager.library, {
  $QuimbaraGl: {
    attribStack: [],
    clientStack: [],
    // The emulated texture unit's 2D texturing, as glEnable(GL_TEXTURE_2D) set it.
    texturing2D: function() {
      var jit = GLImmediate.TexEnvJIT;
      return jit.getTexUnitType(jit.getActiveTexture()) == 0xDE1;
    },
  },

  glPushAttrib__deps: ['$QuimbaraGl', '$GLImmediate'],
  glPushAttrib: function(mask) {
    QuimbaraGl.attribStack.push({
      colour: Array.from(GLImmediate.clientColor),
      texture2D: QuimbaraGl.texturing2D(),
      blend: GLctx.isEnabled(GLctx.BLEND),
      scissor: GLctx.isEnabled(GLctx.SCISSOR_TEST),
    });
  },

  glPopAttrib__deps: ['$QuimbaraGl', 'glEnable', 'glDisable', 'glColor4f'],
  glPopAttrib: function() {
    var saved = QuimbaraGl.attribStack.pop();
    if (!saved) return;
    _glColor4f(saved.colour[0], saved.colour[1], saved.colour[2], saved.colour[3]);
    [[0xDE1, saved.texture2D], [0xBE2, saved.blend], [0xC11, saved.scissor]].forEach(function(cap) {
      if (cap[1]) _glEnable(cap[0]); else _glDisable(cap[0]);
    });
  },

  glPushClientAttrib__deps: ['$QuimbaraGl', '$GLImmediate'],
  glPushClientAttrib: function(mask) {
    QuimbaraGl.clientStack.push({
      enabled: GLImmediate.enabledClientAttributes.slice(),
      total: GLImmediate.totalEnabledClientAttributes,
      arrays: GLImmediate.clientAttributes.map(function(a) { return a ? Object.assign({}, a) : a; }),
    });
  },

  glPopClientAttrib__deps: ['$QuimbaraGl', '$GLImmediate'],
  glPopClientAttrib: function() {
    var saved = QuimbaraGl.clientStack.pop();
    if (!saved) return;
    GLImmediate.enabledClientAttributes = saved.enabled;
    GLImmediate.totalEnabledClientAttributes = saved.total;
    GLImmediate.clientAttributes = saved.arrays;
    // The emulation picks its shader by the arrays enabled.
    GLImmediate.currentRenderer = null;
    GLImmediate.modifiedClientAttributes = true;
  },

  glGetDoublev__deps: ['$GLImmediate'],
  glGetDoublev: function(name_, p) {
    var values;
    if (name_ == 0xBA6) values = GLImmediate.matrix[0];       // GL_MODELVIEW_MATRIX
    else if (name_ == 0xBA7) values = GLImmediate.matrix[1];  // GL_PROJECTION_MATRIX
    else if (name_ == 0xB00) values = GLImmediate.clientColor; // GL_CURRENT_COLOR
    else {
      GL.recordError(0x500 /* GL_INVALID_ENUM */);
      return;
    }
    for (var i = 0; i < values.length; i++) HEAPF64[(p >> 3) + i] = values[i];
  },

  glGetFloatv__deps: ['$emscriptenWebGLGet', '$GLImmediate'],
  glGetFloatv: function(name_, p) {
    if (name_ == 0xB00) { // GL_CURRENT_COLOR
      HEAPF32.set(GLImmediate.clientColor, p >> 2);
      return;
    }
    emscriptenWebGLGet(name_, p, {{{ cDefine('EM_FUNC_SIG_PARAM_F') }}});
  },

  glGetIntegerv__deps: ['$emscriptenWebGLGet'],
  glGetIntegerv: function(name_, p) {
    if (name_ == 0xB40) { // GL_POLYGON_MODE: WebGL fills, front and back
      HEAP32[p >> 2] = HEAP32[(p >> 2) + 1] = 0x1B02;
      return;
    }
    if (name_ == 0xBE1) name_ = 0x80C9;       // GL_BLEND_SRC: the colour's source factor
    else if (name_ == 0xBE0) name_ = 0x80C8;  // GL_BLEND_DST: the colour's destination factor
    emscriptenWebGLGet(name_, p, {{{ cDefine('EM_FUNC_SIG_PARAM_I') }}});
  },
});

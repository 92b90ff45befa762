// Whether WebGL is drawn by the processor rather than a graphics card. There
// every frame of the 3-D view is read back to the page's compositor and waits
// for the whole scene to be rasterised; multisampling about doubles that wait,
// so the view is drawn without it, and at one sample per CSS pixel.

const SOFTWARE = /swiftshader|llvmpipe|softpipe|lavapipe|software|basic render driver/i;

/** Whether a WebGL renderer's name is that of a software rasteriser. */
export function isSoftwareRenderer(name) {
  return SOFTWARE.test(name ?? '');
}

/** The name of the renderer behind WebGL here, or '' when WebGL is missing. */
export function webglRendererName() {
  const gl = document.createElement('canvas').getContext('webgl2');
  if (!gl) return '';
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name = gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
  gl.getExtension('WEBGL_lose_context')?.loseContext();
  return String(name ?? '');
}

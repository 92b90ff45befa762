import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isSoftwareRenderer } from '../../src/view3d/software-rendering.js';

test('isSoftwareRenderer tells software rasterisers from graphics cards by the renderer name', () => {
  const cases = [
    ['ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)', true],
    ['Google SwiftShader', true],
    ['llvmpipe (LLVM 15.0.6, 256 bits)', true],
    ['ANGLE (Mesa, llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5)', true],
    ['softpipe', true],
    ['lavapipe (LLVM 15.0.6, 256 bits)', true],
    ['Software Rasterizer', true],
    ['ANGLE (Microsoft, Microsoft Basic Render Driver Direct3D11 vs_5_0 ps_5_0, D3D11)', true],
    ['ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)', false],
    ['ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)', false],
    ['AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)', false],
    ['Apple M1', false],
    ['WebKit WebGL', false],
    ['', false],
    [undefined, false],
  ];
  for (const [name, software] of cases) assert.equal(isSoftwareRenderer(name), software, String(name));
});

#version 330 core
// Built once per combination of the features below that a draw needs (GlBackend.cpp puts their defines after
// the first line), so that a software rasteriser, which runs both sides of every branch, shades no more than
// it must.
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec2 aUv;
layout(location=3) in mat4 iModel;
layout(location=7) in vec4 iColor;
layout(location=8) in float iRim; // the material's rim light, 0 for all but the characters
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uTiling;
out vec2 vUv; flat out vec4 vColor;
#if VERTEX_LIT
// Light, shadow lookup and the way to the eye worked out at the corners: flat faces (the city is boxes) come
// out exactly as lit per pixel, the sun's view being orthographic.
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uCamPos;
out vec3 vAmbient; out vec3 vSun; out vec3 vShadowAt; out vec3 vEye;
#else
uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uCamPos;
out vec3 vWorld; out vec3 vNormal; out vec4 vLight;
#endif
// Rim light: sky and sun wrapping round the edges that turn away from the eye, unshadowed. Worked out at the
// corners on both tiers, so that they show the same rim (the characters it is for are flat-faced).
out vec3 vRimLight;
vec3 rimLight(vec3 n, vec3 toEye)
{
    float edge = 1.0 - max(dot(n, normalize(toEye)), 0.0);
    return iRim * edge * edge * edge * (uAmbient + 0.4 * uLightColor);
}
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vUv = aUv * uTiling;
    vColor = iColor;
#if VERTEX_LIT
    vec3 n = normalize(mat3(iModel) * aNormal);
    float d = max(dot(n, -uLightDir), 0.0);
    vAmbient = uAmbient * (0.8 + 0.2 * n.y);
    vSun = uLightColor * d;
    vec4 l = uLightViewProj * w;
    vShadowAt = l.xyz / l.w * 0.5 + 0.5;
    vShadowAt.z -= 0.0008 + 0.002 * (1.0 - d);
    vEye = w.xyz - uCamPos;
    vRimLight = rimLight(n, -vEye);
#else
    vWorld = w.xyz;
    vNormal = mat3(iModel) * aNormal;
    vLight = uLightViewProj * w;
    vRimLight = iRim > 0.0 ? rimLight(normalize(vNormal), uCamPos - w.xyz) : vec3(0.0);
#endif
    gl_Position = uViewProj * w;
#if !CUTOUT
    if (iColor.a < 0.02) gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // see-through all over: outside the view
#endif
}

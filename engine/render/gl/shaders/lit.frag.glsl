#version 330 core
// The same defines as lit.vert.glsl's.
in vec2 vUv; flat in vec4 vColor;
in vec3 vRimLight; // 0 but on characters
#if VERTEX_LIT
in vec3 vAmbient; in vec3 vSun; in vec3 vShadowAt; in vec3 vEye;
#else
in vec3 vWorld; in vec3 vNormal; in vec4 vLight;
#endif
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uCamPos;
uniform vec3 uFogColor; uniform vec2 uFogLine; uniform float uShadowTexel; // fog = distance * x + y
out vec4 frag;
#if SHADOWS && VERTEX_LIT
float shadowAt() {
    vec3 p = vShadowAt; // the bias already taken off
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(uShadow, p);
}
#elif SHADOWS
float shadowAt(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - max(dot(n, -uLightDir), 0.0));
#if SHADOW_TAPS == 1
    return texture(uShadow, vec3(p.xy, p.z - bias));
#else
    float s = 0.0;
    s += texture(uShadow, vec3(p.xy + vec2(-0.7, -0.7) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2( 0.7, -0.7) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2(-0.7,  0.7) * uShadowTexel, p.z - bias));
    s += texture(uShadow, vec3(p.xy + vec2( 0.7,  0.7) * uShadowTexel, p.z - bias));
    return s * 0.25;
#endif
}
#endif
void main() {
    vec4 base = vColor;
#if TEXTURED
    base *= texture(uTex, vUv);
#endif
#if CUTOUT
    // Only where it can happen: a shader that may discard is depth-tested after it is shaded, not before.
    if (base.a < 0.02) discard;
#endif
    vec3 c;
#if UNLIT
    c = base.rgb;
#elif VERTEX_LIT
#if SHADOWS
    c = base.rgb * (vAmbient + vSun * shadowAt());
#else
    c = base.rgb * (vAmbient + vSun);
#endif
    c += vRimLight;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float d = max(dot(n, -uLightDir), 0.0);
#if SHADOWS
    float sh = d > 0.0 ? shadowAt(n) : 1.0;
#else
    float sh = 1.0;
#endif
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    c = base.rgb * (ambient + uLightColor * d * sh);
    c += vRimLight;
#endif
#if KEEP_SHADOW_MAP
    // Never true: it only keeps the map bound. A software rasteriser that sees the map let go mid-frame and
    // bound again waits for all that is queued to be drawn first.
    if (textureSize(uShadow, 0).x == 0)
        c = vec3(0.0);
#endif
#if FOG && VERTEX_LIT
    c = mix(c, uFogColor, clamp(length(vEye) * uFogLine.x + uFogLine.y, 0.0, 1.0));
#elif FOG
    float f = clamp(length(vWorld - uCamPos) * uFogLine.x + uFogLine.y, 0.0, 1.0);
    c = mix(c, uFogColor, f);
#endif
    frag = vec4(c, base.a);
}

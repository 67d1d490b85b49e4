#version 330 core
in vec2 vUv; in vec4 vColor; in float vDist;
uniform sampler2D uTex;
uniform int uFog; uniform vec3 uFogColor; uniform vec2 uFogRange;
out vec4 frag;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (c.a < 0.01) discard;
    if (uFog != 0) c.rgb = mix(c.rgb, uFogColor, clamp((vDist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0));
    frag = c;
}

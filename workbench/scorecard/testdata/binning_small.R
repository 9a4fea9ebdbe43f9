# Reference figures of Binning_test.cpp (SmallTableMatchesR). Run: Rscript workbench/scorecard/testdata/binning_small.R
x <- (1:13)/10
y <- c(1,-1,1,1, -1,-1,1,-1, 1,1,-1,1,-1)
cc <- c(1,2,3,1,2,3,1,2,3,1,2,3,1)
T <- sum(y==1); F <- sum(y==-1)
woe <- function(t,f) log(((t+0.5)/(f+0.5))*((F+0.5)/(T+0.5)))
bins <- function(pos, nb) { k <- length(pos); size <- max(2, k %/% nb); g <- pmin((seq_len(k)-1) %/% size + 1, nb); split(pos, g) }
stats <- function(groups) {
  t(sapply(groups, function(p) { t <- sum(y[p]==1); f <- sum(y[p]==-1); w <- woe(t,f)
    c(share=t/(t+f), term=(t/T-f/F)*w, n=t+f, woe=w) })) }
o <- order(x)
up <- stats(bins(o, 3)); down <- stats(bins(rev(o), 3))
cat("numeric up\n"); print(sprintf("%.17g", t(up)))
cat("numeric down\n"); print(sprintf("%.17g", t(down)))
ivx <- (sum(up[,"term"]) + sum(down[,"term"]))/2
tab <- table(cc, y); print(tab)
cs <- t(sapply(sort(unique(cc)), function(v) { p <- which(cc==v); t <- sum(y[p]==1); f <- sum(y[p]==-1); w <- woe(t,f); c(share=t/(t+f), term=(t/T-f/F)*w, n=t+f, woe=w) }))
cat("categorical\n"); print(sprintf("%.17g", t(cs)))
ivc <- sum(cs[,"term"])
iv <- c(ivx, ivc, ivx)
cat("iv\n"); print(sprintf("%.17g", iv))
cat("rows\n"); print(order(-iv, -seq_along(iv)))
